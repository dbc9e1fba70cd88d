#include "engine/core/Application.h"

#include <utility>
#include <vector>

namespace qs {

namespace {

int gTargetFrameRate = -1;

std::vector<Application::Hook>& PendingHooks() {
    static std::vector<Application::Hook> hooks;
    return hooks;
}

}  // namespace

int Application::targetFrameRate() { return gTargetFrameRate; }
void Application::SetTargetFrameRate(int fps) { gTargetFrameRate = fps < 0 ? -1 : fps; }

void Application::AddStartupHook(Hook hook) {
    if (hook) PendingHooks().push_back(std::move(hook));
}

void Application::RunStartupHooks() {
    // Taken off the list before they run, so a hook that loads a scene does not run itself again.
    while (!PendingHooks().empty()) {
        std::vector<Hook> batch;
        batch.swap(PendingHooks());
        for (auto& hook : batch) hook();
    }
}

bool Application::HasPendingStartupHooks() { return !PendingHooks().empty(); }

}  // namespace qs
