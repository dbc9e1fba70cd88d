list(APPEND QS_TEST_DEPS game_ui)
