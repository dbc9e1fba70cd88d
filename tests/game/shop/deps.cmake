list(APPEND QS_TEST_DEPS game_core platform_ads)
list(APPEND QS_TEST_DEPS qs_allocation_counter)  # counts its heap allocations
