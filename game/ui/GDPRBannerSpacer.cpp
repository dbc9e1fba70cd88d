/*
 * Resizes a strip along the bottom each time the consent dialog closes. Awake subscribes to the
 * consent module, the handler turns the module's state into a height, and SetMinHeight stores and
 * applies it.
 */
#include "game/ui/GDPRBannerSpacer.h"

#include "engine/ui/RectTransform.h"
#include "platform/ads/ConsentModule.h"
#include "platform/ads/PublisherAds.h"

namespace qs {

GDPRBannerSpacer* GDPRBannerSpacer::Create(Transform* parent, float minHeight) {
    GameObject* o = GameObject::Create("GDPRBannerSpacer", parent);
    auto* rt = o->GetOrAddComponent<RectTransform>();
    rt->SetAnchors(Vec2(0, 0), Vec2(1, 0));
    rt->SetPivot(Vec2(0.5f, 0));
    rt->SetSizeDelta(Vec2(0, minHeight));
    rt->SetAnchoredPosition(Vec2(0));
    auto* spacer = o->AddComponent<GDPRBannerSpacer>();
    spacer->SetMinHeight(minHeight);
    return spacer;
}

void GDPRBannerSpacer::Awake() {
    // Without a module there is no subscription, and the height stays as set.
    consent_ = PublisherAds::Consent();
    if (consent_) closedId_ = consent_->onDialogClosed.Add([this] { OnConsentDialogClosed(); });
}

// The stored pointer is used only while it is still the current module.
void GDPRBannerSpacer::OnDestroy() {
    // The module outlives scenes; a spacer that goes takes its subscription with it.
    if (consent_ && PublisherAds::Consent() == consent_) consent_->onDialogClosed.Remove(closedId_);
    consent_ = nullptr;
}

void GDPRBannerSpacer::OnConsentDialogClosed() {
    if (!consent_) return;
    const bool settled = consent_->IsCompleted() && consent_->AdConsent() && consent_->AnalyticsConsent();
    SetMinHeight(settled ? 0.f : BannerHeight);
}

void GDPRBannerSpacer::SetMinHeight(float height) {
    minHeight_ = height;
    // Axis 1 is the height; with the pivot at the bottom the strip grows upwards.
    if (auto* rt = GetComponent<RectTransform>()) rt->SetSizeWithCurrentAnchors(1, height);
}

}  // namespace qs
