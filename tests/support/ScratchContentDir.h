#pragma once
// A scratch directory that is the content directory while it lives (assets are written into it with Write); the
// content directory before it comes back afterwards. Resources' cache is emptied at both ends.
#include <string>

#include "engine/resources/Resources.h"
#include "tests/support/ScratchDir.h"

namespace qs::test {

class ScratchContentDir : public ScratchDir {
public:
    ScratchContentDir() : original_(Resources::ContentDir()) { Resources::SetContentDir(path()); }
    ~ScratchContentDir() { Resources::SetContentDir(original_); }

private:
    std::string original_;
};

}  // namespace qs::test
