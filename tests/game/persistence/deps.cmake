# SaveData draws next skins from the skin catalogues.
list(APPEND QS_TEST_DEPS game_meta)
