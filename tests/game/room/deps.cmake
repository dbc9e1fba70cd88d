list(APPEND QS_TEST_DEPS game_core platform_ads)
