#include "game/ui/PraiseMessageManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "game/common/LinqExtensions.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"
#include "game/ui/UiAnimation.h"

namespace qs {

namespace {
constexpr const char* ClipName = "UI/PraisePop";
constexpr const char* ControllerName = "UI/PraisePop";
// Degrees; the resting tilt that ordinary words vary around.
constexpr float TemplateZ = -4.f;
constexpr Vec2 Place{0, 330};  // above the middle of the screen, between the enemies and the player's head

// Pops in past full size, settles, holds, then shrinks away: 0.9 s in all.
AnimationClip BuildClip() {
    AnimationClip clip;
    clip.name = ClipName;
    clip.length = 0.9f;
    BoneTrack track;
    track.path = "";
    track.scale = {{0.f, Vec3(0.2f, 0.2f, 1)}, {0.12f, Vec3(1.22f, 1.22f, 1)}, {0.2f, Vec3(0.94f, 0.94f, 1)},
                   {0.27f, Vec3(1, 1, 1)},     {0.72f, Vec3(1, 1, 1)},         {0.9f, Vec3(0.f, 0.f, 1)}};
    clip.tracks.push_back(track);
    return clip;
}

// Hides its pop-up once the animator's current state on layer 0 has played to its end, checked once per frame
// from the frame after activation (the state becomes current in the first animation step). A hidden pop-up waits
// to be shown again: a kill's praise creates nothing in the middle of the dodge.
class PopupLifetime : public Component {
protected:
    void OnEnable() override { checked_ = false; }
    void Update() override {
        if (!checked_) {
            checked_ = true;
            return;
        }
        const Animator* a = GetComponent<Animator>();
        if (!a || a->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.f) gameObject().SetActive(false);
    }

private:
    bool checked_ = false;
};

// Sets just the colours; letter size, outline and shadow keep the WordStyle defaults unless the
// caller changes them afterwards.
Icons::WordStyle Style(Color top, Color bottom, Color outline) {
    Icons::WordStyle s;
    s.top = top;
    s.bottom = bottom;
    s.outline = outline;
    return s;
}
}  // namespace

PraiseMessageManager* PraiseMessageManager::Create(Transform* parent) {
    // Registered before the template is built, because the builder below looks the controller up
    // by this name.
    RegisterOneStateAnimation(ControllerName, PraiseMessageManager::PopState, BuildClip, true);
    RectTransform* root = Theme::Element(ObjectName, parent, Vec2(0));
    root->StretchToParent();
    auto* mgr = root->gameObject().AddComponent<PraiseMessageManager>();
    mgr->templateBuilder = Template("PraisePopup", [](Transform* p) {
        RectTransform* rt = Theme::Element("Popup", p, Vec2(400, 120));
        rt->SetAnchoredPosition(Place);
        rt->transform().SetLocalEulerAngles(Vec3(0, 0, TemplateZ));
        auto* image = rt->gameObject().AddComponent<Image>();
        image->raycastTarget = false;
        rt->gameObject().AddComponent<Animator>()->SetController(ControllerName);
        return &rt->gameObject();
    });
    GameObject* t = Instantiate(mgr->templateBuilder, &root->transform());
    t->SetActive(false);
    // This image is the reference for parent and tilt, and its loss is how Pop and activeCount
    // notice that the screen is gone.
    mgr->templateImage = RefOf(t->GetComponent<Image>());

    const Color ink{0.2f, 0.08f, 0.32f, 1};
    const auto praise = Style({1, 1, 1, 1}, {1.f, 0.86f, 0.3f, 1}, ink);
    // Painted up front so that the slow outline search falls in Create and not in the middle of
    // play.
    for (const char* word : {"NICE!", "GREAT!", "COOL!", "AWESOME!"}) mgr->sprites.push_back(Icons::Word(word, praise));
    const auto coin = Style({1.f, 0.97f, 0.7f, 1}, {1.f, 0.66f, 0.1f, 1}, Color(0.42f, 0.2f, 0.02f, 1));
    for (const char* word : {"+COIN!", "LUCKY!"}) mgr->coinSprites.push_back(Icons::Word(word, coin));
    auto phew = Style({0.85f, 1.f, 1.f, 1}, {0.3f, 0.85f, 1.f, 1}, Color(0.05f, 0.16f, 0.42f, 1));
    phew.pixelHeight = 140.f;
    phew.outlinePixels = 12.f;
    mgr->phewSprite = Icons::Word("PHEW!", phew);
    return mgr;
}

void PraiseMessageManager::Show(bool phew) {
    if (phew)
        ShowPhew();
    else
        Show(LinqExtensions::RandomAt(sprites));
}

void PraiseMessageManager::ShowCoinMessage() { Show(LinqExtensions::RandomAt(coinSprites)); }

void PraiseMessageManager::Show(const SpritePtr& sprite) {
    const Image* t = templateImage.get();
    // Without a template the angle hardly matters, as Pop then returns without showing anything.
    const float z = t ? Math::ToEuler(t->transform().localRotation()).z : 0.f;
    // Euler angles read in 0..360: a tilt of -4 reads 356; the offset keeps it a small signed angle.
    Pop(sprite, (z > 180.f ? z - 360.f : z) + Random::RangeFloat(-RotFluctuation, RotFluctuation));
}

void PraiseMessageManager::ShowPhew() {
    Pop(phewSprite, Random::RangeFloat(PhewRotZ - RotFluctuation, PhewRotZ + RotFluctuation));
}

void PraiseMessageManager::Pop(const SpritePtr& sprite, float zAngle) {
    Image* t = templateImage.get();
    if (!t) return;
    GameObject* popup = HiddenPopup();
    if (!popup) {
        popup = Instantiate(templateBuilder, t->transform().parent());
        popup->AddComponent<PopupLifetime>();
        popup->SetActive(false);
    }
    popup->transform().SetAsLastSibling();  // the newest last: the oldest word is the first to give its place up
    auto* image = popup->GetComponent<Image>();
    image->sprite = sprite;
    image->SetNativeSize();
    PlaceClearOfOthers(*popup);
    const Vec3 e = t->transform().localEulerAngles();
    popup->transform().SetLocalEulerAngles(Vec3(e.x, e.y, zAngle));
    popup->SetActive(true);
    if (auto* animator = popup->GetComponent<Animator>()) animator->Play(PopState, 0, 0.f);
}

GameObject* PraiseMessageManager::HiddenPopup() const {
    const Image* t = templateImage.get();
    if (!t) return nullptr;
    for (Transform* c : t->transform().parent()->children()) {
        GameObject& o = c->gameObject();
        if (&o != &t->gameObject() && !o.activeSelf() && !o.IsDestroyed()) return &o;
    }
    return nullptr;
}

void PraiseMessageManager::PlaceClearOfOthers(GameObject& popup) {
    const Image* t = templateImage.get();
    auto* rt = popup.GetComponent<RectTransform>();
    if (!t || !rt) return;
    // The pop-ups on screen, oldest first, by the rectangles their pictures fill (a tilt of a few degrees
    // aside: the gap covers it).
    std::vector<RectTransform*>& shown = shownScratch_;
    shown.clear();
    for (Transform* c : t->transform().parent()->children()) {
        GameObject& o = c->gameObject();
        if (&o == &popup || &o == &t->gameObject() || !o.activeSelf() || o.IsDestroyed()) continue;
        if (auto* r = o.GetComponent<RectTransform>()) shown.push_back(r);
    }
    const Vec2 size = rt->sizeDelta();
    const float step = size.y + SlotGap;
    auto freeAt = [&](Vec2 at) {
        for (const RectTransform* r : shown) {
            const Vec2 d = glm::abs(r->anchoredPosition() - at), reach = (r->sizeDelta() + size) * 0.5f;
            if (d.x < reach.x && d.y < reach.y - 1.f) return false;
        }
        return true;
    };
    // The usual place, else the nearest free one above or below it.
    const Vec2 home = t->rectTransform().anchoredPosition();
    for (int k : {0, 1, -1, 2, -2}) {
        const Vec2 at = home + Vec2(0, float(k) * step);
        if (freeAt(at)) {
            rt->SetAnchoredPosition(at);
            return;
        }
    }
    // Every place taken: the oldest word gives its place up.
    if (!shown.empty()) {
        rt->SetAnchoredPosition(shown.front()->anchoredPosition());
        shown.front()->gameObject().SetActive(false);
    }
}

int PraiseMessageManager::activeCount() const {
    const Image* t = templateImage.get();
    if (!t) return 0;
    int n = 0;
    for (Transform* c : t->transform().parent()->children())
        if (&c->gameObject() != &t->gameObject() && c->gameObject().activeSelf() && !c->gameObject().IsDestroyed()) ++n;
    return n;
}

}  // namespace qs
