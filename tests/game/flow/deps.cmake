list(APPEND QS_TEST_DEPS platform_ads platform_analytics platform_native)
list(APPEND QS_TEST_DEPS qs_allocation_counter)  # counts its heap allocations
