# Without the window backend (QS_WITH_WINDOW=OFF) these tests compile to nothing.
if(NOT TARGET engine_gl AND NOT TARGET qs_no_gl_tests)
  add_library(qs_no_gl_tests INTERFACE)
  target_compile_definitions(qs_no_gl_tests INTERFACE QS_NO_GL)
endif()
if(NOT TARGET engine_gl)
  list(APPEND QS_TEST_DEPS qs_no_gl_tests)
endif()
