#pragma once
// The game's own sounds (content/) while alive, and how many times each was started: for tests of the moments
// that make a sound.
#include <map>
#include <string>

#include "engine/audio/AudioSystem.h"

namespace qs::test {

class HeardSounds {
public:
    HeardSounds() {
        audio_.SetStartListener([this](const Sound& s, const PlayParams&) { ++counts_[s.name]; });
    }
    int operator[](const std::string& name) const {
        auto it = counts_.find(name);
        return it == counts_.end() ? 0 : it->second;
    }
    void Clear() { counts_.clear(); }

private:
    AudioSystem audio_;
    std::map<std::string, int> counts_;
};

}  // namespace qs::test
