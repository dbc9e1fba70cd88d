#pragma once
// The loading scene's logic. On the very first launch on a device it shows the spinner and then opens the game
// scene at the first level; on every later launch it stays plain and opens the room. Either way it first waits
// for the ad mediation service to come up, at most TimeOut seconds, so that rewarded videos can be ready.
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace qs {

class RectTransform;

class AppLoading : public Component {
public:
    static constexpr float TimeOut = 5.0f;  // seconds of game time
    static constexpr float SpinDegreesPerSecond = 100.f;

    // The spinner's image. Set in the scene.
    Ref<RectTransform> loadingImage;

    // Whether the ad service has finished initializing; polled once per frame. Empty: the engine's AdService.
    using InitializedQuery = std::function<bool()>;
    static void SetAdInitializedQuery(InitializedQuery query);

    // Read when the component starts, before the launch is recorded.
    bool firstLaunch() const { return firstLaunch_; }
    // The next scene has been asked for.
    bool finished() const { return finished_; }

protected:
    void Start() override;

private:
    void Finish();

    bool firstLaunch_ = false;
    bool finished_ = false;
};

// Registers the "Loading" scene builder: the backdrop, the title, the spinner and AppLoading.
void RegisterLoadingScene();

}  // namespace qs
