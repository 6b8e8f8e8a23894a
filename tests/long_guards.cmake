# Tests that start well over a hundred decoder and probe processes (each
# cycle probes the movie and starts its decoder): on a loaded host every
# start takes up to a second, past the usual hang guard, without a hang.
# Read by ctest after the discovered tests are defined.
set_tests_properties(Movie.OpenCloseCyclesLeaveNothing Music.DropsMidDecodeLeaveNothing PROPERTIES TIMEOUT 600)

# The game's process tests that take screenshots or walk a new game to the
# field: each shot waits for the renderer to draw its frame, and a loaded
# host under the emulator renders several times slower than the game runs.
set_tests_properties(
  Zorvanel1.BootsRotatesAtThirtyFramesAndShowsTheControlThreadsColourWithTheSoundDriver
  Zorvanel1.WidescreenDrawsTheTriangleNarrower
  Zorvanel1.LoadsTheBootSoundBankAndShowsAnotherColourWhileAFaceButtonIsHeld
  Zorvanel1.ShowsTheStandInsTextInTheDiscsFontAndListsTheCardsSaves
  Zorvanel1.PlaysTheFirstLogoFromTheModsFolderThenGoesOn
  Zorvanel1.ANewGameReachesTheFieldPausesAndTheResetCombinationReturnsToTheTitle
  Zorvanel1.TheFirstSceneLoadsFromItsFilesAndFromItsArchiveAlike
  Zorvanel1Saves.ANewGamesAutosavesKeepItsModOptionsAndTheNewestLoadsBackIntoItsScene
  Zorvanel1Saves.TheTitlesLoadRefusesACorruptSaveAndLoadsTheGoodOneWithTheCardUnchanged
  Zorvanel1Saves.APartySavesMembersTakeAWeaponAndANewPositionOnTheMenusPages
  Zorvanel1Saves.APartySavesMemberSetsAnEtherAndEvolvesItAndTheNextSaveHoldsTheLearnedBit
  Zorvanel1Camera.WalkingAcrossACameraAreaBoundaryChangesTheCameraAndBack
  Zorvanel1Capture.AStageScriptCapturesEveryShownFrameAndTheShotIsOneOfThem
  Zorvanel1ScriptMenu.TheControlLineOpensTheListOverTheFieldAndCrossClosesIt
  Zorvanel1DevProgram.TheTestProgramMenuComesInPlaceOfTheTitleAndLeavesOnTheChord
  Zorvanel1Enemy.AScriptedEnemyPausesThenWalksItsRoutePointToPoint
  Zorvanel1Crate.TheLeaderRunIntoTheScriptedCrateSlidesAlongItAndNeverEntersIt
  Zorvanel1Encounter.TouchesAndFightStartBattlesAndTheSquareKicksTheEvent
  Zorvanel1Battle.AWonFightsLogMusicCameraAndEffectUploadsShowTheBattle
  Zorvanel1Battle.AWonFightInShotsShowsTheSwirlTheSparksAndTheResultScreen
  Zorvanel1Battle.AnEncounterLostToTheStrongerFoeShowsTheLostBattlesChoice
  Zorvanel1Battle.WithoutInputThePartysTurnWaits
  Zorvanel1Battle.AnItemChosenThroughTheCommandMenuIsUsedAndTheInventoryCountDrops
  Zorvanel1Battle.TheFoesMissileTechniqueShowsItsProjectileSmokeAndStream
  Zorvanel1Battle.TheFoesSpiralStreamsHitTimesThePartysReaction
  Zorvanel1Battle.ATechniquesEffectTimesItsHitAndMovesTheCamera
  Zorvanel1Battle.ThePanelRisesItsIconShowsTheNextPickAndHoldingR1ShowsTheBoostGauge
  Zorvanel1Effect.AStageScriptsEffectShowsItsParticlesInTheField
  Zorvanel1Event.AScriptsCasinoSlotTakesABetSpinsStopsAndPays
  Zorvanel1Event.AScriptsCasinoPokerStakesDealsExchangesAndPays
  Zorvanel1Event.ASavesCoinsBuyAPrizeInTheCasinosShopAndTheNextSaveHoldsIt
  Zorvanel1Event.ADeckBuiltFromDeck1AndSavedToDeck2IsInTheNextSave
  Zorvanel1Event.AnExhibitionOnTheSyntheticDiscIsSetUpAndGameOverLeavesTheCardAreaUnchanged
  Zorvanel1Event.APackOpenedInTheCardGameIsInTheNextSave
  Zorvanel1Items.APartySavesItemsAreWalkedSortedAndUsedAndQuitGameEndsTheProgram
  Zorvanel1Menus.TheMainMenuOpensAndLeavesOnTheField
  Zorvanel1Terminal.VizOpensThePluginListAndLeavesBackToTheField
  Zorvanel1Player.TheLeaderRunsToTheEdgeWalksWithR2AndTurnsToTheLeftStick
  Zorvanel1Player.TheLeadersModelIsDrawnWhereTheFieldLogPutsItAndTurnsToTheStick
  Zorvanel1Player.WalkingOntoTheLadderStripLogsTheLadderStates
  Zorvanel1Player.TheConveyorCarriesTheLeaderOntoSlowGroundWhereHeOnlyWalks
  Zorvanel1Shop.AnEventShopBuysTwoAndTheNextAutosaveHoldsThem
  Zorvanel2.BootsTheIopModulesAndRunsTheEngineFrameStepOnTheClearColour
  PROPERTIES TIMEOUT 300)

# Three event scripts in one new game: a battle, the casino and the card game.
set_tests_properties(Zorvanel1Event.AScriptsBattleCasinoAndCardGameEachLeaveBackToTheField PROPERTIES TIMEOUT 900)

# The demo road's stretches: each one boot that plays minutes of the game
# (walks, a shop, battles, mini-games, a save and a load) with a shot at
# every step.
set_tests_properties(Zorvanel1Road.TitleNewGameTalkDoorBoxShopAndTheWonBattle
                     Zorvanel1Road.EachGameIsEnteredFromItsSquareAndLeftBackToTheField
                     Zorvanel1Road.ALostFightShowsTheGameOverScreenAndItsChoiceLeadsToTheTitle
                     Zorvanel1Road.TheMainMenuASaveAtTheSavePointQuitAndLoad PROPERTIES TIMEOUT 900)

# Tens of thousands of ring commands whose consumers meet at a command every
# few (spinning, then yielding, as the GS workers do): on a host with many
# more runnable threads than cores each meeting waits for every consumer to
# be scheduled, and the whole takes minutes without a hang.
set_tests_properties(GsRing.ProducerAndConsumerInterleavings PROPERTIES TIMEOUT 600)

# Movies played through the probe, each run guarded for 200 s: on a loaded
# host the decoder starts late (a stuck start is retried after 20 s) and
# decodes slowly, which the 120 s guard of the whole test does not cover.
set_tests_properties(MovieProcess.PlaysAReplacementToTheEnd MovieProcess.WindowShowsTheMovieLetterboxed
                     MovieProcess.DiscMovieWithConsoleSound PROPERTIES TIMEOUT 900)

# Programs with a window under Xvfb, some with software Mesa, two to four
# runs a test: on a loaded host under the emulator a run takes up to a
# minute before its first picture.
set_tests_properties(WindowProcess.AWindowLargerThanTheDisplayIsOpenedAsLargeAsFits WindowProcess.ScreenshotUnderXvfb
                     WindowProcess.TheGlPresentThreadUnderXvfb TheatreProcess.TheBrowserIsShownLetterboxed
                     GlReadbackTest.AsyncSyncAndShotsHoldTheSoftwareFrame PROPERTIES TIMEOUT 600)

# The field periphery's process tests: screenshots of the radar and the
# game-over screens, a new game walked to the field first.
set_tests_properties(
  Zorvanel1Radar.TheRadarShowsThePlayerArrowTurningWithTheLeftStick
  Zorvanel1Radar.TheGameOverChoiceShowsOverItsPictureAndDownThenCirclePicksTheMenu
  Zorvanel1Radar.TheGameOverSceneShowsItsScreenAndGoesBackToTheTitle
  Zorvanel1Radar.InWidescreenTheRadarMovesWithTheWidenedPicture
  Zorvanel1Radar.TheStagesEnemiesShowAsYellowArrowsBesideThePlayers
  Zorvanel1Gimmicks.TheDoorOpensAsTheLeaderNearsAndTheBoxHeStopsAtGivesItsItems
  Zorvanel1Gimmicks.TheScriptsBreakSignalHidesTheWall
  PROPERTIES TIMEOUT 300)

# The robot game's selection screen in the program: a new game walked to
# the field, the event's robot game, shots of both pages.
set_tests_properties(Zorvanel1RobotSelect.TheSelectionScreenChoosesTheFirstRobotForTheMatch PROPERTIES TIMEOUT 300)
# And the whole road through two rounds of a match back to the field.
set_tests_properties(Zorvanel1RobotSelect.OnePlayerChoosesHisRobotFightsTheComputerAndIsBackOnTheField
                     PROPERTIES TIMEOUT 900)
# A robot battle of two rounds on the synthetic disc: the CPU knocks out the
# idle pad twice, the calls run their seconds, and the title comes back; on a
# loaded host the game runs at half its frame rate or less.
set_tests_properties(Zorvanel1Robot.OnePlayerAgainstTheCpuLosesIdleAndLeavesFromTheTitle PROPERTIES TIMEOUT 600)
# A field enemy's battle fought from a new game, the field logged after it.
set_tests_properties(Zorvanel1Battle.AfterAnEncounterTheFieldsCameraIsTheOneItHadBefore PROPERTIES TIMEOUT 300)
# The encounter's reveal in shots every 2 frames, a new game walked to the event's battle first.
set_tests_properties(Zorvanel1Battle.TheBattlesPictureGrowsFromTheMiddleOfTheSwirl PROPERTIES TIMEOUT 300)
# The weapon trail's fight in shots every 3 frames, a new game walked to the event's battle first.
set_tests_properties(Zorvanel1Battle.TheWeaponEffectsTrailShowsBehindTheSwing PROPERTIES TIMEOUT 300)
# Two battles on new games, one at each battle speed, the first fought on to the field.
set_tests_properties(Zorvanel1Battle.TheStrongerFoeWinsAndWithBattleSpeedOnTheSameBattleIsDecidedInFewerFrames
                     PROPERTIES TIMEOUT 600)
# Six turn cycles of five units in shots every 5 frames.
set_tests_properties(Zorvanel1Battle.TheTurnOrderIconsMoveThroughTheirSlotsAsThePicksSay PROPERTIES TIMEOUT 600)
# Two won battles against the models' foe, on "Original" in shots to the
# autosave after it, and on Easy.
set_tests_properties(Zorvanel1Battle.TheModelsFightStandsRunsSwingsAndGainsAndOnEasyTheGainsAreMultiplied
                     PROPERTIES TIMEOUT 600)

# The battle process tests on the battle models' fixture added with the hit
# sounds, the damage numbers and the item's effect: screenshots or the sound
# output of a whole fight.
set_tests_properties(
  Zorvanel1Battle.TheHitSoundsReachTheDriverOnTheSwingsHitFrames
  Zorvanel1Battle.EachDamageNumberShowsOverItsTargetsHead
  Zorvanel1Battle.AnItemsEffectLandsItsHealOnTheEffectsHitSignal
  PROPERTIES TIMEOUT 300)
# A battle of two against two on the models, fought out to the field's
# autosave after a shot of all four.
set_tests_properties(Zorvanel1Battle.TwoPartyAndTwoEnemyModelsStandAtTheirTablePointsInTheArena PROPERTIES TIMEOUT 300)
