# With OpenSSL under game_persistence, the CryptoUtil cases are built a second time on the portable
# backend (the web build's), so the same cases prove both.
if(NOT QS_PORTABLE_CRYPTO)
  set(persistence ${PROJECT_SOURCE_DIR}/game/persistence)
  add_library(qs_cryptoutil_portable STATIC ${persistence}/CryptoUtil.cpp ${persistence}/CryptoBackendPortable.cpp)
  target_link_libraries(qs_cryptoutil_portable PUBLIC qs_options engine_core game_crypto)
  qs_test_executable(test_game_persistence_cryptoutil_portable SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CryptoUtilTest.cpp
                     DEPS qs_cryptoutil_portable PREFIX portable.)
endif()
