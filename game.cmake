# The game's sources are compiled once, into an object library, and packed twice: as a static
# library (tests, runners) and as the shared library a host loads. The load hook alone is
# compiled into the shared library.
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/kit/*.cpp
  ${CMAKE_SOURCE_DIR}/bridge/*.cpp ${CMAKE_SOURCE_DIR}/activities/*.cpp)
list(REMOVE_ITEM GAME_SOURCES ${CMAKE_SOURCE_DIR}/bridge/JniOnLoad.cpp)

# The game sees the engine's public headers and its own folders, nothing else of the tree: a
# staged include root holds links to exactly those, so an include of an engine backend, of the
# desktop side or of the tests does not compile.
set(GAME_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/game-include)
file(MAKE_DIRECTORY ${GAME_INCLUDE_ROOT}/engine)
foreach(folder app kit bridge activities)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${GAME_INCLUDE_ROOT}/${folder} SYMBOLIC)
endforeach()
file(GLOB ENGINE_PUBLIC_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.h)
foreach(header ${ENGINE_PUBLIC_HEADERS})
  get_filename_component(name ${header} NAME)
  file(CREATE_LINK ${header} ${GAME_INCLUDE_ROOT}/engine/${name} SYMBOLIC)
endforeach()

add_library(brimwell_objects OBJECT ${GAME_SOURCES})
target_include_directories(brimwell_objects PRIVATE ${GAME_INCLUDE_ROOT} ${JNI_INCLUDE_DIRS})
target_compile_definitions(brimwell_objects PRIVATE
  $<TARGET_PROPERTY:engine,INTERFACE_COMPILE_DEFINITIONS>)
add_dependencies(brimwell_objects assets)

add_library(brimwell_game STATIC $<TARGET_OBJECTS:brimwell_objects>)
target_include_directories(brimwell_game PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(brimwell_game PUBLIC engine)

add_library(brimwell_shared SHARED $<TARGET_OBJECTS:brimwell_objects>
  ${CMAKE_SOURCE_DIR}/bridge/JniOnLoad.cpp)
set_target_properties(brimwell_shared PROPERTIES OUTPUT_NAME brimwell)
target_include_directories(brimwell_shared PRIVATE ${GAME_INCLUDE_ROOT})
target_link_libraries(brimwell_shared PRIVATE engine)

