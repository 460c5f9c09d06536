# Read by ctest after the discovered tests: rough seconds of the slowest ones in the
# sanitized build, so `ctest -j` starts them first and none is left running alone at the
# end. A name that no longer exists is ignored; a missing one just starts in list order.
set(tq_test_costs
  WholeRun.ThePerfectRunScoresTheSameAtAnyFrameTime 50
  WholeRun.PerfectAndWrongAnswerRunsReachTheBoardAndPlayAgainStartsAfresh 46
  UiWalk.EveryScreenOfTheGeneratedScenesHasLargeSeparateTargetsAndLabelsThatFit 50
  TimeScale.ZeroHoldsEveryStagesClocksAndWaitsWhileTheGuideStillTypes 14
  WholeRun.ASecondSeedAlsoReachesTheEnding 11
  ChildAnswers.TheMapViewNeverLeavesTheMap 5
  Autoplay.AChildPlaysFromTheTitleThroughTheFirstStageAndBackToTheMap 4
  Game4Stage.PlayedBadlyTheSecondVersionEndsOnceAtTheTimeOut 5
  Game6Stage.TwoBoardsPlayedWellAndBadlyEndOnceAndLeadBackToTheMap 4
  Autoplay.StageThreeBrushingPlayedWellAndBadlyEndsOnceAndLeadsBackToTheMap 4
  Autoplay.TheToothQuizEndsOnceWellOrBadlyAndLeadsBackToTheMapWithTheLastPinLit 4
  Autoplay.TheCleaningStagePlaysByMouseAndByTouchAndTheRunGoesOnToTheEnding 4
  Autoplay.StageFiveMatchingPlayedWellAndBadlyEndsOnceAndLeadsBackToTheMap 3
  Autoplay.StageTwoPlayedWellAndBadlyEndsOnceAndLeadsBackToTheMap 3
  Game4Stage.PlayedWellTheFirstVersionEndsAfterEightRightAnswers 3
  HeadlessRunner.ScoreServiceAddressIsOneCheckedSetting 3)
while(tq_test_costs)
  list(POP_FRONT tq_test_costs name cost)
  set_tests_properties(${name} PROPERTIES COST ${cost})
endwhile()
