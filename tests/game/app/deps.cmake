list(APPEND QS_TEST_DEPS game_core)
list(APPEND QS_TEST_DEPS game_room)
