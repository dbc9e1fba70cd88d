#pragma once
// Keeps room at the edge of a screen while the consent question is not settled: after every close of the consent
// dialog its height becomes BannerHeight when the flow has not completed or either consent was refused, else 0.
// Until the first close it keeps the height the scene gave it. Layouts anchor their content to its far edge.
#include "engine/core/Object.h"

namespace qs {

class GDPRBannerSpacer : public Component {
public:
    static constexpr float BannerHeight = 150.f;

    // A spacer along the bottom edge of parent, the full width, of the given starting height.
    static GDPRBannerSpacer* Create(Transform* parent, float minHeight = 0.f);

    float minHeight() const { return minHeight_; }
    void SetMinHeight(float height);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnConsentDialogClosed();

    float minHeight_ = 0.f;
    int closedId_ = 0;
    class ConsentModule* consent_ = nullptr;
};

}  // namespace qs
