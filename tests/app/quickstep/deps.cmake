list(APPEND QS_TEST_DEPS quickstep_app)
list(APPEND QS_TEST_NEEDS quickstep quickstep_gallery)
list(APPEND QS_TEST_DEPS qs_allocation_counter)  # counts its heap allocations
