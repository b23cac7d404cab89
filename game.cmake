# The game library: built once as a static library (tests, runners) and once as the shared
# library a host loads (its JNI load hook starts the game).
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/kit/*.cpp
  ${CMAKE_SOURCE_DIR}/bridge/*.cpp ${CMAKE_SOURCE_DIR}/activities/*.cpp)
add_library(brimwell_game STATIC ${GAME_SOURCES})
target_include_directories(brimwell_game PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(brimwell_game PUBLIC engine)
add_dependencies(brimwell_game assets)

add_library(brimwell_shared SHARED ${GAME_SOURCES})
set_target_properties(brimwell_shared PROPERTIES OUTPUT_NAME brimwell)
target_include_directories(brimwell_shared PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(brimwell_shared PRIVATE engine)
target_compile_definitions(brimwell_shared PRIVATE BRIMWELL_SHARED_LIBRARY=1)
