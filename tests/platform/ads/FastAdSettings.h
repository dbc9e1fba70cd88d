#pragma once
// Desktop SDK timings short enough for tests to step through: initialized after 0.1 s, a load after 0.2 s, a
// 2 s video whose close button shows after 0.5 s.
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdSettings.h"

namespace qs::test {

inline DesktopAdSettings FastAdSettings(std::vector<std::string> networks = {"Net A"}) {
    DesktopAdSettings s;
    s.initializeSeconds = 0.1f;
    s.loadSeconds = 0.2f;
    s.videoSeconds = 2.f;
    s.closeButtonSeconds = 0.5f;
    s.networks = std::move(networks);
    return s;
}

}  // namespace qs::test
