#include "game/ui/GameStartUI.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "game/persistence/SaveData.h"
#include "game/services/ABTestUtil.h"
#include "game/ui/Icons.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {
constexpr float StartAreaTop = 0.62f;  // share of the canvas height the start area covers, from the bottom
constexpr Vec2 RoomButtonSize{250, 150};
constexpr Vec2 PowerUpSize{420, 150};

void SetShown(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}
template <class C>
void SetShown(const Ref<C>& c, bool shown) {
    if (C* p = c.get()) p->gameObject().SetActive(shown);
}

GameObject* Title(Transform* parent, const std::string& word, const Color& top, const Color& bottom, float y) {
    Icons::WordStyle style;
    style.top = top;
    style.bottom = bottom;
    style.outline = Theme::Ink;
    RectTransform* rect = Theme::Element(word.c_str(), parent, Vec2(900, 200));
    rect->SetAnchors(Vec2(0.5f, 0), Vec2(0.5f, 0));
    rect->SetAnchoredPosition(Vec2(0, y));
    auto* image = rect->gameObject().AddComponent<Image>();
    image->sprite = Icons::Word(word, style);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return &rect->gameObject();
}
}  // namespace

GameStartUI* GameStartUI::Create(Transform* parent) {
    RectTransform* root = ScreenParts::Stretched(ObjectName, parent);
    auto* ui = root->gameObject().AddComponent<GameStartUI>();
    Transform* t = &root->transform();

    // The start area: the lower part of the screen, where the thumb rests; the press itself starts the stage.
    RectTransform* area = ScreenParts::Stretched("SwipeToStart", t);
    area->SetAnchors(Vec2(0), Vec2(1, StartAreaTop));
    ui->swipeToStart = RefOf(area->gameObject().AddComponent<ClickableGraphic>());
    // The hint: a track with a finger dot sliding from side to side, and the invitation above it.
    // Both sit low, between the character's feet and the room buttons, where the thumb goes down.
    Image* track = Theme::Panel("Track", &area->transform(), Vec2(640, 28), Theme::InkPanel, 14);
    track->rectTransform().SetAnchoredPosition(Vec2(0, 300 - ReferenceHeight * StartAreaTop * 0.5f));
    Image* dot = Theme::Panel("Finger", &track->transform(), Vec2(96), Theme::Gold, 48);
    dot->transform().SetLocalPosition(Vec3(-280, 0, 0));
    Tweens::LocalMove(dot->transform(), Vec3(280, 0, 0), 0.9f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetRealTime()
        .SetLink(&dot->gameObject());
    ui->swipeToStartLabel = RefOf(
        Theme::Label("SwipeToStartLabel", &area->transform(), Vec2(1000, 150), SwipeToStartText, Theme::HeadingSize));
    ui->swipeToStartLabel->rectTransform().SetAnchoredPosition(Vec2(0, 420 - ReferenceHeight * StartAreaTop * 0.5f));

    // The bonus offer.
    ui->bonusLevelTitle = RefOf(Title(t, "BONUS LEVEL", Theme::Gold, Theme::GoldShade, 1340));
    ui->hardBonusTitle = RefOf(Title(t, "HARD BONUS", Theme::Coral, Theme::Danger, 1340));
    Theme::ButtonParts play = ScreenParts::IconButton("TapToPlay", t, Vec2(700, 200), Vec2(0, 0), Theme::Go,
                                                      Theme::GoShade, Icons::VideoBadge(), "PLAY", 96);
    play.face->raycastTarget = false;  // the whole control is one clickable graphic
    ui->tapToPlay = RefOf(play.button->gameObject().AddComponent<ClickableGraphic>());
    ui->noThanks = RefOf(ScreenParts::TextControl("NoThanks", t, Vec2(520, 130), Vec2(0, -576), "No thanks"));

    // Power-ups by video, above the start area, to the sides of the enemies.
    auto powerUp = [&](const char* name, float x, const char* word) {
        return ScreenParts::IconButton(name, t, PowerUpSize, Vec2(x, 340), Theme::Teal, Theme::Ink,
                                       Icons::VideoBadge(), word, Theme::CaptionSize + 4)
            .button;
    };
    ui->shieldButton = RefOf(powerUp("ShieldButton", -300, "Shield"));
    ui->bestMoveButton = RefOf(powerUp("BestMoveButton", 300, "Best Move"));

    // The room's panels, along the bottom edge.
    const char* roomWords[] = {"Room", "Skins", "Weapons", "Enemies"};
    Ref<Button>* roomButtons[] = {&ui->roomCustomButton, &ui->playerSkinButton, &ui->playerWeaponButton,
                                  &ui->enemySkinButton};
    for (int i = 0; i < 4; ++i) {
        Theme::ButtonParts b = ScreenParts::IconButton(roomWords[i], t, RoomButtonSize,
                                                       Vec2(-393 + 262 * float(i), -960 + 130), Theme::InkPanel,
                                                       Theme::Ink, nullptr, roomWords[i], Theme::CaptionSize);
        *roomButtons[i] = RefOf(b.button);
    }

    Subject<Unit>* down = &ui->swipeDown_;
    PointerEvents::Of(area->gameObject()).onPointerDown.Add([down](const PointerEventData&) { down->OnNext(Unit{}); });
    Subject<Unit>* tap = &ui->tapToPlayClicks_;
    PointerEvents::Of(play.button->gameObject()).onPointerClick.Add([tap](const PointerEventData&) { tap->OnNext(Unit{}); });
    Subject<Unit>* no = &ui->noThanksClicks_;
    PointerEvents::Of(ui->noThanks->gameObject()).onPointerClick.Add([no](const PointerEventData&) { no->OnNext(Unit{}); });
    Subject<Unit>* shield = &ui->shieldClicks_;
    ui->shieldButton->onClick.Add([shield] { shield->OnNext(Unit{}); });
    Subject<Unit>* best = &ui->bestMoveClicks_;
    ui->bestMoveButton->onClick.Add([best] { best->OnNext(Unit{}); });

    root->gameObject().SetActive(false);
    return ui;
}

void GameStartUI::Start() {
    Ref<GameStartUI> self = RefOf(this);
    auto room = [self](RoomInitializeType type) {
        return [self, type] {
            if (GameStartUI* ui = self.get()) ui->ChangeRoomScene(type);
        };
    };
    if (Button* b = roomCustomButton.get()) b->onClick.Add(room(RoomInitializeType::RoomCustom));
    if (Button* b = playerSkinButton.get()) b->onClick.Add(room(RoomInitializeType::PlayerSkin));
    if (Button* b = playerWeaponButton.get()) b->onClick.Add(room(RoomInitializeType::PlayerWeapon));
    if (Button* b = enemySkinButton.get()) b->onClick.Add(room(RoomInitializeType::EnemySkin));
}

void GameStartUI::OnDestroy() {
    swipeDown_.OnCompleted();
    tapToPlayClicks_.OnCompleted();
    noThanksClicks_.OnCompleted();
    shieldClicks_.OnCompleted();
    bestMoveClicks_.OnCompleted();
}

void GameStartUI::ChangeRoomScene(RoomInitializeType roomInit) {
    if (changeRoomScene) changeRoomScene(roomInit);
}

void GameStartUI::Show(bool isFirstStage, BonusLevelType bonusType, bool isBonusLevelRewarded) {
    gameObject().SetActive(true);
    const bool normal = bonusType == BonusLevelType::None;
    SetShown(swipeToStart, isBonusLevelRewarded || normal);
    SetShown(tapToPlay, !normal && !isBonusLevelRewarded);
    SetShown(noThanks, false);
    SetShown(bonusLevelTitle, bonusType == BonusLevelType::Normal);
    SetShown(hardBonusTitle, bonusType == BonusLevelType::Hard);
    const bool rooms = normal && isFirstStage;
    SetShown(roomCustomButton, rooms);
    SetShown(playerSkinButton, rooms);
    SetShown(playerWeaponButton, rooms);
    SetShown(enemySkinButton, rooms);
    SetShown(shieldButton, rooms && ABTestUtil::Shield() != 0 && !SaveData::Shield());
    SetShown(bestMoveButton, rooms && ABTestUtil::BestMove() != 0 && !SaveData::BestMove());
    const char* label = SaveData::BestMove() ? TraceTheGhostText : SwipeToStartText;
    if (!(isFirstStage && !isBonusLevelRewarded) && bonusType == BonusLevelType::Normal && isBonusLevelRewarded)
        label = CatchAllCoinsText;
    if (Text* t = swipeToStartLabel.get()) t->text = label;
    if (!normal) {
        Ref<ClickableGraphic> control = noThanks;
        Timer(NoThanksDelaySeconds, TimeKind::Real)
            .Subscribe([control] { SetShown(control, true); })
            .AddTo(&gameObject());
    }
    if (Transform* t = transform().Find("TapToPlay"); t && t->gameObject().activeSelf()) Theme::PopIn(*t);
}

void GameStartUI::Hide() { gameObject().SetActive(false); }

}  // namespace qs
