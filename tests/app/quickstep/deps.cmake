list(APPEND QS_TEST_DEPS quickstep_app)
list(APPEND QS_TEST_NEEDS quickstep quickstep_gallery)
