#pragma once
// The checkout's folder and the build's, for tests that read fixtures or run the built programs. Every test source
// sees them as QS_SOURCE_DIR and QS_BINARY_DIR; their values live in one generated source file of the build.
namespace qs::test {
const char* SourceDir();
const char* BinaryDir();
}  // namespace qs::test
