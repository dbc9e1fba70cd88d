/*
 * Builds and runs the short "no video" notice. Register supplies the animation and the message
 * template, which CreateHost looks up by name and stores on a host canvas. Show copies that
 * template under the host and activates the copy. From then on the message runs itself: the
 * animator moves its panel while a coroutine fades the whole object and destroys it at the end.
 */
#include "game/services/NoRewardVideoMessageUtil.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/async/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/common/AnimatorExtensions.h"

namespace qs {

namespace {

constexpr const char* ClipName = "NoRewardVideoMessage/Show";
// Names both the animated track and the child object built in BuildMessage; the two must match for
// the track to find its panel.
constexpr const char* PanelPath = "Panel";
constexpr float ClipSeconds = 2.4f;
constexpr int HostSortingOrder = 900;  // over every screen of the game

void RegisterAnimation() {
    AnimationClip clip;
    clip.name = ClipName;
    clip.length = ClipSeconds;
    BoneTrack panel;
    // Only the panel is animated, so the root keeps its place on the screen, and its alpha is left
    // to NoRewardVideoMessage::Run.
    panel.path = PanelPath;
    // Pops in, holds, then drifts up as it fades.
    panel.scale = {
        {0.f, Vec3(0.6f)}, {0.14f, Vec3(1.08f)}, {0.24f, Vec3(1.f)}, {2.0f, Vec3(1.f)}, {ClipSeconds, Vec3(0.92f)}};
    // Starts 20 units low, settles by 0.24 s and climbs 60 units over the last 0.4 s. The fade in
    // Run begins at 88% of the clip, about 2.11 s, so the drift starts slightly before it.
    panel.position = {{0.f, Vec3(0, -20, 0)}, {0.24f, Vec3(0)}, {2.0f, Vec3(0)}, {ClipSeconds, Vec3(0, 60, 0)}};
    clip.tracks.push_back(panel);
    AnimationClips::Register(clip.name, clip);

    AnimatorController controller;
    controller.name = NoRewardVideoMessageUtil::TemplateName;
    AnimatorLayerData layer;
    layer.defaultState = "Show";
    layer.states.push_back({"Show", ClipName, 1.f, false});
    controller.layers.push_back(layer);
    AnimatorControllers::Register(std::move(controller));
}

template <class G>
G* Child(const char* name, Transform& parent, Vec2 size, Vec2 position = Vec2(0)) {
    GameObject* go = GameObject::Create(name, &parent);
    RectTransform* rt = go->AddComponent<RectTransform>();  // before the graphic: Awake waits for activation
    G* g = go->AddComponent<G>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return g;
}

// A dark rounded card in the lower middle of the screen: a "no video" badge (a play sign, struck through) and
// the text.
GameObject* BuildMessage(Transform* parent) {
    GameObject* root = GameObject::Create(NoRewardVideoMessageUtil::TemplateName, parent);
    root->SetActive(false);  // Show activates it
    RectTransform* rt = root->AddComponent<RectTransform>();
    rt->SetSizeDelta({900, 220});
    rt->SetAnchoredPosition({0, -420});
    // Keeps the message invisible until Run sets the first alpha; otherwise it could flash at full
    // opacity before fading in.
    root->AddComponent<CanvasGroup>()->alpha = 0;

    GameObject* panelObject = GameObject::Create(PanelPath, &root->transform());
    panelObject->AddComponent<RectTransform>()->StretchToParent();
    Transform& panel = panelObject->transform();

    // Same size as the card but 10 units lower, so a strip of it shows along the card's bottom
    // edge.
    Image* shadow = Child<Image>("Shadow", panel, {900, 220}, {0, -10});
    shadow->sprite = Sprites::RoundedRect();
    shadow->type = Image::Type::Sliced;
    shadow->color = {0, 0, 0, 0.25f};
    shadow->raycastTarget = false;
    Image* card = Child<Image>("Card", panel, {900, 220});
    card->sprite = Sprites::RoundedRect();
    card->type = Image::Type::Sliced;
    card->color = {0.17f, 0.13f, 0.3f, 0.94f};
    card->raycastTarget = false;

    Image* badge = Child<Image>("Badge", panel, {130, 130}, {-350, 0});
    badge->sprite = Sprites::Circle();
    badge->color = {1.f, 0.42f, 0.45f, 1};
    badge->raycastTarget = false;
    Image* play = Child<Image>("Play", badge->transform(), {56, 64}, {6, 0});
    play->sprite = Sprites::RoundedRect();
    play->type = Image::Type::Sliced;
    play->color = {1, 1, 1, 1};
    play->raycastTarget = false;
    // Uses the card's colour, so the bar looks like a cut through the badge. At 118 units long it
    // stays inside the 130-unit circle when turned.
    Image* strike = Child<Image>("Strike", badge->transform(), {118, 14});
    strike->color = {0.17f, 0.13f, 0.3f, 1};
    strike->raycastTarget = false;
    strike->transform().SetLocalEulerAngles({0, 0, 45});

    // Spans x from -250 to 440 on a card reaching from -450 to 450, which clears the badge's right
    // edge at -285.
    qs::Text* label = Child<qs::Text>("Label", panel, {690, 180}, {95, 0});
    label->text = NoRewardVideoMessageUtil::MessageText;
    label->fontSize = 40;
    label->alignment = TextAnchor::MiddleLeft;
    label->color = {1, 1, 1, 1};

    // The controller is found by the name RegisterAnimation gave it, which is the same as the
    // template's.
    root->AddComponent<Animator>()->SetController(std::string_view(NoRewardVideoMessageUtil::TemplateName));
    root->AddComponent<NoRewardVideoMessage>();
    return root;
}

}  // namespace

// The world keeps its objects in the order they were made, so the first live one is the host every later copy
// defers to.
NoRewardVideoMessageUtil* NoRewardVideoMessageUtil::Instance() {
    Engine* engine = Engine::TryCurrent();
    // Without a running engine there is no host, so Show only logs its warning.
    if (!engine) return nullptr;
    for (auto* u : engine->world().FindObjectsOfType<NoRewardVideoMessageUtil>(true))
        if (!u->IsDestroyed()) return u;
    return nullptr;
}

void NoRewardVideoMessageUtil::Awake() {
    // A later copy removes its whole object, canvas included, and returns before it could be
    // marked to survive scene loads.
    if (Instance() != this) {
        Destroy(&gameObject());
        return;
    }
    DontDestroyOnLoad(&gameObject());
}

void NoRewardVideoMessageUtil::Show() {
    NoRewardVideoMessageUtil* host = Instance();
    if (!host) {
        Debug::LogWarning("NoRewardVideoMessage: no message host in the open scene");
        return;
    }
    if (GameObject* message = Instantiate(host->messageTemplate, &host->transform())) message->SetActive(true);
}

NoRewardVideoMessageUtil* NoRewardVideoMessageUtil::CreateHost() {
    GameObject* host = GameObject::Create(HostObjectName);
    Canvas* canvas = host->AddComponent<Canvas>();
    canvas->sortingOrder = HostSortingOrder;
    NoRewardVideoMessageUtil* util = host->AddComponent<NoRewardVideoMessageUtil>();
    // Adding the component can run Awake immediately, which destroys this object when an earlier
    // host is alive. The earlier host is then returned and the new component is left untouched.
    if (host->IsDestroyed()) return Instance();
    util->messageTemplate = Template::Find(TemplateName);
    return util;
}

void NoRewardVideoMessageUtil::Register() {
    RegisterAnimation();
    Template::Register(TemplateName, BuildMessage);
}

void NoRewardVideoMessage::Start() { StartRoutine(this, Run()); }

Task<> NoRewardVideoMessage::Run() {
    Animator* animator = GetComponent<Animator>();
    CanvasGroup* group = GetComponent<CanvasGroup>();
    // The smaller of the two ramps sets the alpha: it rises over the first 6% of the clip (0.144 s
    // of 2.4 s) and falls over the last 12% (0.288 s). At t = 0.03 or t = 0.94 it is 0.5; in
    // between, the clamp holds it at 1.
    co_await WaitForAnimation(animator, 0, [group](float t) {
        if (group) group->alpha = std::clamp(std::min(t / 0.06f, (1.f - t) / 0.12f), 0.f, 1.f);
    });
    // Set before Destroy, because destroying the object can trigger OnDisable, which would
    // otherwise destroy it a second time.
    done_ = true;
    Destroy(&gameObject());
}

// Covers a message switched off before Run has finished, which would otherwise stay behind under
// the host.
void NoRewardVideoMessage::OnDisable() {
    if (!done_) {
        done_ = true;
        Destroy(&gameObject());
    }
}

}  // namespace qs
