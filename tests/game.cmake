# Game tests: the real game with the host stand-in in a real VM under -Xcheck:jni.
file(GLOB_RECURSE GAME_TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/app/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/kit/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bridge/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/activities/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/*.cpp)
# The launcher's native half belongs to the shared-library test below, not to game_tests.
list(FILTER GAME_TEST_SOURCES EXCLUDE REGEX "/bridge/java/")
add_executable(game_tests ${GAME_TEST_SOURCES})
target_link_libraries(game_tests PRIVATE brimwell_game host_link test_support GTest::gtest
  GTest::gmock)
# The walk test reads scripts with the runner's own reader.
target_link_libraries(game_tests PRIVATE runner_core)
add_dependencies(game_tests host_classes assets)
# One VM per process: the full stand-in here, the stand-in lacking methods in the second,
# which runs the fixtures named *MinimalHost* (the others skip themselves there anyway).
add_test(NAME game COMMAND game_tests)
add_test(NAME game_minimal_host COMMAND game_tests --host=minimal
  --gtest_filter=*MinimalHost*)
set_tests_properties(game game_minimal_host PROPERTIES
  FAIL_REGULAR_EXPRESSION "${JNI_WARNING_REGEX}")

# The host's way in: a Java launcher loads libbrimwell.so with System.load, its load hook makes
# the application, and pause and resume from the host's threads must reach the engine.
set(LAUNCHER_DIR ${CMAKE_BINARY_DIR}/tests/launcher)
brimwell_java_classes(${LAUNCHER_DIR} CLASSPATH ${BRIMWELL_HOST_FULL_DIR}
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bridge/java/Launcher.java DEPENDS host_classes)
add_custom_target(launcher_classes DEPENDS ${LAUNCHER_DIR}/.stamp)

# Links against the game library, so it drives the engine copy the load hook set up.
add_library(launcher_probe SHARED ${CMAKE_CURRENT_SOURCE_DIR}/bridge/java/launcher_probe.cpp)
target_include_directories(launcher_probe PRIVATE ${CMAKE_SOURCE_DIR} ${JNI_INCLUDE_DIRS})
target_link_libraries(launcher_probe PRIVATE brimwell_shared)
add_dependencies(launcher_probe launcher_classes assets)

add_test(NAME game_shared_library
  COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni
    -cp ${BRIMWELL_HOST_FULL_DIR}:${LAUNCHER_DIR} brimwell.launcher.Launcher
    $<TARGET_FILE:brimwell_shared> $<TARGET_FILE:launcher_probe>
    ${CMAKE_BINARY_DIR}/tests/launcher-writable ${BRIMWELL_ASSET_DIR}/)
set_tests_properties(game_shared_library PROPERTIES
  FAIL_REGULAR_EXPRESSION "${JNI_WARNING_REGEX};launcher: FAILED"
  PASS_REGULAR_EXPRESSION "launcher: ok")
if(BRIMWELL_SANITIZE)
  # A sanitized library loaded by the JVM needs the sanitizer runtimes loaded first.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                  OUTPUT_VARIABLE UBSAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  set_property(TEST game_shared_library PROPERTY ENVIRONMENT
               "LD_PRELOAD=${ASAN_RUNTIME}:${UBSAN_RUNTIME}")
endif()

# A library the host loads gets its VM from the host: it must not link the VM library itself.
find_program(READELF readelf REQUIRED)
add_test(NAME game_shared_library_links_no_vm
  COMMAND sh -c "! ${READELF} -d \"$1\" | grep -q 'NEEDED.*libjvm'" sh $<TARGET_FILE:brimwell_shared>)
