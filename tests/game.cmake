# Game tests: the real game with the host stand-in in a real VM under -Xcheck:jni.
if(TARGET brimwell_game AND TARGET host_link)
  file(GLOB_RECURSE GAME_TEST_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/kit/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/bridge/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/activities/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/game/*.cpp)
  if(GAME_TEST_SOURCES)
    add_executable(game_tests ${GAME_TEST_SOURCES})
    target_link_libraries(game_tests PRIVATE brimwell_game host_link test_support GTest::gtest)
    add_dependencies(game_tests host_classes assets)
    add_test(NAME game COMMAND game_tests)
    set_tests_properties(game PROPERTIES FAIL_REGULAR_EXPRESSION "${JNI_WARNING_REGEX}")
  endif()
endif()
