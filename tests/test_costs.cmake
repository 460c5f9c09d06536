# Read by ctest after the discovered tests: rough seconds of the slowest ones in the
# sanitized build, so `ctest -j` starts them first and none is left running alone at the
# end. A name that no longer exists is ignored; a missing one just starts in list order.
set(tq_test_costs
  WholeRun.ThePerfectRunScoresTheSameAtAnyFrameTime 210
  WholeRun.PerfectAndWrongAnswerRunsReachTheBoardAndPlayAgainStartsAfresh 150
  UiWalk.EveryScreenOfTheGeneratedScenesHasLargeSeparateTargetsAndLabelsThatFit 130
  TimeScale.ZeroHoldsEveryStagesClocksAndWaitsWhileTheGuideStillTypes 90
  WholeRun.ASecondSeedAlsoReachesTheEnding 60
  ChildAnswers.TheMapViewNeverLeavesTheMap 25
  Autoplay.AChildPlaysFromTheTitleThroughTheFirstStageAndBackToTheMap 20
  Game4Stage.PlayedBadlyTheSecondVersionEndsOnceAtTheTimeOut 16
  Game6Stage.TwoBoardsPlayedWellAndBadlyEndOnceAndLeadBackToTheMap 14
  Autoplay.StageThreeBrushingPlayedWellAndBadlyEndsOnceAndLeadsBackToTheMap 13
  Autoplay.TheToothQuizEndsOnceWellOrBadlyAndLeadsBackToTheMapWithTheLastPinLit 13
  Autoplay.TheCleaningStagePlaysByMouseAndByTouchAndTheRunGoesOnToTheEnding 12
  Autoplay.StageFiveMatchingPlayedWellAndBadlyEndsOnceAndLeadsBackToTheMap 11
  Autoplay.StageTwoPlayedWellAndBadlyEndsOnceAndLeadsBackToTheMap 10
  Game4Stage.PlayedWellTheFirstVersionEndsAfterEightRightAnswers 10
  HeadlessRunner.ScoreServiceAddressIsOneCheckedSetting 9)
while(tq_test_costs)
  list(POP_FRONT tq_test_costs name cost)
  set_tests_properties(${name} PROPERTIES COST ${cost})
endwhile()
