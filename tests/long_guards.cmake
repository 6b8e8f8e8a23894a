# Hang guards and costs of the long tests, read by ctest after the
# discovered tests are defined.
#
# Where ctest has no times of an earlier run (a fresh clone) it starts the
# tests in the order they are listed, and the game's process tests, each
# about a core for a minute or two, would come last, one of them alone at the
# end on a machine of two cores. A cost starts them first, the longest (by
# their hang guards) before the others.
set(_process_tests "")
foreach(_t IN LISTS zorv_tests_TESTS zorv_game1_tests_TESTS zorv_game2_tests_TESTS)
  if(_t MATCHES "^Zorvanel[12]")
    list(APPEND _process_tests ${_t})
  endif()
endforeach()
if(_process_tests)
  set_tests_properties(${_process_tests} PROPERTIES COST 120)
endif()

# Tests that start well over a hundred decoder and probe processes (each
# cycle probes the movie and starts its decoder): on a loaded host every
# start takes up to a second, past the usual hang guard, without a hang.
set_tests_properties(Movie.OpenCloseCyclesLeaveNothing Music.DropsMidDecodeLeaveNothing PROPERTIES TIMEOUT 600 COST 600)

# The guard `timeout` for the tests named after it whose names begin with
# `prefix`.
function(zt_guard_runs prefix timeout)
  set(runs "")
  foreach(t ${ARGN})
    if(t MATCHES "^${prefix}")
      list(APPEND runs ${t})
    endif()
  endforeach()
  if(runs)
    set_tests_properties(${runs} PROPERTIES TIMEOUT ${timeout})
  endif()
endfunction()

# The first game's process tests: each runs zorvanel1 on the synthetic
# disc, most walk a new game to the field first, many wait for screenshots
# that the renderer draws several times slower than the game runs on a
# loaded host. Their guard is that of a loaded 2-core machine, where one run
# takes up to four minutes; a run's own guard (the rig's) is 12 minutes.
zt_guard_runs(Zorvanel1 900 ${zorv_game1_tests_TESTS} ${zorv_robot_tests_TESTS})
# The second game's runs boot its IOP modules and wait for frames, a window
# or a disc's first look-ups: short, but past the usual guard on a loaded
# 2-core host.
zt_guard_runs(Zorvanel2 300 ${zorv_tests_TESTS} ${zorv_game2_tests_TESTS})
# Whole card matches: thousands of the card game's frames each, a few
# seconds on a quiet machine; with twice as many tests as cores beside a
# full load they pass the usual guard without a hang.
zt_guard_runs("Card(Cpu|Match|Modes|Turn)" 600 ${zorv_game1_tests_TESTS})

# Three event scripts in one new game: a battle, the casino and the card game.
set_tests_properties(Zorvanel1Event.AScriptsBattleCasinoAndCardGameEachLeaveBackToTheField PROPERTIES TIMEOUT 900 COST 900)

# The demo road's stretches: each one boot that plays minutes of the game
# (walks, a shop, battles, mini-games, a save and a load) with a shot at
# every step.
set_tests_properties(Zorvanel1Road.TitleNewGameTalkDoorBoxShopAndTheWonBattle
                     Zorvanel1Road.EachGameIsEnteredFromItsSquareAndLeftBackToTheField
                     Zorvanel1Road.ALostFightShowsTheGameOverScreenAndItsChoiceLeadsToTheTitle
                     Zorvanel1Road.TheMainMenuASaveAtTheSavePointQuitAndLoad PROPERTIES TIMEOUT 900 COST 900)

# Tens of thousands of ring commands whose consumers meet at a command every
# few (spinning, then yielding, as the GS workers do): on a host with many
# more runnable threads than cores each meeting waits for every consumer to
# be scheduled, and the whole takes minutes without a hang.
set_tests_properties(GsRing.ProducerAndConsumerInterleavings PROPERTIES TIMEOUT 600 COST 600)

# Movies played through the probe, each run guarded for 200 s: on a loaded
# host the decoder starts late (a stuck start is retried after 20 s) and
# decodes slowly, which the 120 s guard of the whole test does not cover.
set_tests_properties(MovieProcess.PlaysAReplacementToTheEnd MovieProcess.WindowShowsTheMovieLetterboxed
                     MovieProcess.DiscMovieWithConsoleSound PROPERTIES TIMEOUT 900 COST 900)

# Programs with a window under Xvfb, some with software Mesa, two to four
# runs a test: on a loaded host under the emulator a run takes up to a
# minute before its first picture.
set_tests_properties(WindowProcess.AWindowLargerThanTheDisplayIsOpenedAsLargeAsFits WindowProcess.ScreenshotUnderXvfb
                     WindowProcess.TheGlPresentThreadUnderXvfb TheatreProcess.TheBrowserIsShownLetterboxed
                     GlReadbackTest.AsyncSyncAndShotsHoldTheSoftwareFrame PROPERTIES TIMEOUT 600 COST 600)

# The robot game's whole road through two rounds of a match back to the
# field.
set_tests_properties(Zorvanel1RobotSelect.OnePlayerChoosesHisRobotFightsTheComputerAndIsBackOnTheField
                     PROPERTIES TIMEOUT 1500 COST 1500)
# A robot battle of two rounds on the synthetic disc: the CPU knocks out the
# idle pad twice, the calls run their seconds, and the title comes back; on a
# loaded host the game runs at half its frame rate or less.
set_tests_properties(Zorvanel1Robot.OnePlayerAgainstTheCpuLosesIdleAndLeavesFromTheTitle PROPERTIES TIMEOUT 1500 COST 1500)
# Two battles on new games, one at each battle speed.
set_tests_properties(Zorvanel1Battle.TheStrongerFoeWinsAndWithBattleSpeedOnTheSameBattleIsDecidedInFewerFrames PROPERTIES TIMEOUT 1500 COST 1500)
# Six turn cycles of five units in shots every 5 frames.
set_tests_properties(Zorvanel1Battle.TheTurnOrderIconsMoveThroughTheirSlotsAsThePicksSay PROPERTIES TIMEOUT 1500 COST 1500)
# Two won battles against the models' foe, on "Original" in shots to the
# autosave after it, and on Easy.
set_tests_properties(Zorvanel1Battle.TheModelsFightStandsRunsSwingsAndGainsAndOnEasyTheGainsAreMultiplied PROPERTIES TIMEOUT 1500 COST 1500)

