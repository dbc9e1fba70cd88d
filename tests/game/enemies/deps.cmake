# The coin drop flies its coins to the HUD's coin counter.
list(APPEND QS_TEST_DEPS game_ui)
list(APPEND QS_TEST_DEPS qs_allocation_counter)  # counts its heap allocations
