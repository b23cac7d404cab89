# The monkey: a seeded stream of taps, drags, rubs, several fingers, cancelled touches, the back
# key, background and foreground and host advert pauses over every start scene of scenes.txt,
# with its lock, leave, leak and asset checks. CI runs the short mode below in the normal and the
# sanitizer build; the long mode is `brimwell-monkey --long` (see the README). main.cpp reads
# the options and prints the figure; run.cpp, checks.cpp and routes.cpp make one run;
# gestures.cpp makes the seeded input.
set(monkey_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(brimwell-monkey ${monkey_dir}/main.cpp ${monkey_dir}/scenes.cpp
  ${monkey_dir}/process.cpp ${monkey_dir}/common.cpp ${monkey_dir}/gestures.cpp
  ${monkey_dir}/run.cpp ${monkey_dir}/checks.cpp ${monkey_dir}/routes.cpp
  ${monkey_dir}/restless.cpp)
target_link_libraries(brimwell-monkey PRIVATE runner_core)
target_compile_definitions(brimwell-monkey PRIVATE
  BRIMWELL_MONKEY_SCENES="${CMAKE_CURRENT_LIST_DIR}/scenes.txt"
  BRIMWELL_MONKEY_SCRIPTS="${CMAKE_CURRENT_LIST_DIR}/../scripts")
add_dependencies(brimwell-monkey host_classes assets)
set_target_properties(brimwell-monkey PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# Every 300th frame drawn (each run's five-second marks): enough for the sanitizers to watch
# the renderer, cheap enough for their build.
add_test(NAME monkey
  COMMAND brimwell-monkey --seeds 1,2,3 --minutes 1 --repeat-check --render-every 300)
set_tests_properties(monkey PROPERTIES FAIL_REGULAR_EXPRESSION "${JNI_WARNING_REGEX}")

# The restless hand over all nine activities (CI's log shows its figure).
add_test(NAME monkey_restless COMMAND brimwell-monkey --restless --seeds 1,2,3)
# A seed whose extra finger once turned an aisle page under the script, on a tablet.
add_test(NAME monkey_restless_tablet_pages
  COMMAND brimwell-monkey --restless --only shopping --seeds 216 --screen 1536x2048)
set_tests_properties(monkey_restless monkey_restless_tablet_pages PROPERTIES
  FAIL_REGULAR_EXPRESSION "${JNI_WARNING_REGEX}")

# The start prefixes reach their start scenes on other screen shapes too (the short mode above
# covers 1080 x 2340); seed 3 has the playroom's toys hop early.
foreach(screen 1536x2048 720x1280 1200x1920)
  add_test(NAME monkey_starts_${screen}
    COMMAND brimwell-monkey --seeds 3 --starts-only --screen ${screen})
endforeach()

# The harness's own test: each check reports the fault the monkey makes for it.
function(monkey_finds name scene fault pattern)
  add_test(NAME monkey_finds_${name}
    COMMAND brimwell-monkey --only ${scene} --seeds 1 --gestures 0 --inject ${fault})
  set_tests_properties(monkey_finds_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}")
endfunction()
monkey_finds(leak BathView leak "FAIL seed 1 start BathView: 1 more nodes outside the running scene")
monkey_finds(missing_asset BathView missing-asset "shows .missing asset: Monkey_NoSuchPicture.png")
monkey_finds(bad_asset BathView bad-asset "shows .bad asset: [^ ]*Monkey_Damaged.png: ")
monkey_finds(guard_lock BathView lock "input still blocked 15 s .*the guard node of BathView is busy")
monkey_finds(listener_lock Panda_Eating lock "the touch listener of Panda_Eating is off")
monkey_finds(no_way_out CareView no-way-out "do not lead from CareView to the level screen")
# Drawing: each Nth frame goes through the renderer.
add_test(NAME monkey_draws
  COMMAND brimwell-monkey --only BathView --seeds 1 --minutes 0.2 --render-every 30)
set_tests_properties(monkey_draws PROPERTIES PASS_REGULAR_EXPRESSION
  "frames drawn \\(every 30th\\): [1-9][0-9]*\n  failures: 0")
# The restless hand's: a hold that any finger's lift ends is found, and so is the touch that ends it.
add_test(NAME monkey_finds_lost_hold
  COMMAND brimwell-monkey --restless --only toyrepair --seeds 1 --inject lost-hold)
set_tests_properties(monkey_finds_lost_hold PROPERTIES PASS_REGULAR_EXPRESSION
  "FAIL restless hand toyrepair seed 1: the activity tells another story.*the extra touch: touch [0-9]+ of [0-9]+: finger [12], under finger 0's down at [0-9.]+ s of the script: down at")
