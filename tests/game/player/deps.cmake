list(APPEND QS_TEST_DEPS qs_allocation_counter)  # counts its heap allocations
