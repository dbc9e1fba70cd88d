/*
 * Builds the screen shown before a stage, decides on every Show which of its parts are visible,
 * and turns presses into streams. Create makes the whole tree once and connects pointer events to
 * the subjects behind the observables; Start adds the presses that the screen handles itself,
 * namely the room buttons and closing the settings window. Show sets each part on or off from its
 * three arguments, the saved level, the A/B values and the power-ups already held, so nothing
 * depends on what an earlier Show left visible. Hide switches the screen off and may arm the swipe
 * hint, which lives outside the screen's own object; the next Show disarms it.
 */
#include "game/ui/GameStartUI.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "game/meta/character/CharacterThumbnail.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/meta/weapon/WeaponThumbnail.h"
#include "game/persistence/SaveData.h"
#include "game/progress/Inventory.h"
#include "game/progress/PowerUps.h"
#include "game/services/ABTestUtil.h"
#include "game/ui/Icons.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/SettingUI.h"
#include "game/ui/SwipeHintReminder.h"
#include "game/ui/Theme.h"
#include "game/ui/TutorialHand.h"

namespace qs {

namespace {
constexpr float StartAreaTop = 0.62f;  // share of the canvas height the start area covers, from the bottom
constexpr Vec2 RoomButtonSize{240, 230};
constexpr float RoomButtonY = -805;  // from the canvas centre: along the bottom edge
constexpr float RoomButtonStep = 262;
constexpr Vec2 PowerUpSize{300, 260};
constexpr float PowerUpX = 330, PowerUpY = 490;  // under the level gauge, above the enemies' heads
// The playable ad has no room, shop, settings or videos (the power-ups): its start screen is the start area.
#if QS_PLAYABLE
constexpr bool MetaButtons = false;
#else
constexpr bool MetaButtons = true;
#endif
// 960 - 490 + 150 = 620 units from the top. The power-ups end at 490 - 130 = 360 above the centre,
// which is 600 from the top, so a gap of 20 remains.
constexpr float SettingWindowTop = 1920 * 0.5f - PowerUpY + 150;  // from the canvas top: just under the power-ups
// In the start area (its centre is ReferenceHeight * StartAreaTop / 2 above the bottom edge): the invitation, and
// the swipe hint under it where the thumb goes down.
constexpr float LabelY = 1920 * StartAreaTop * 0.5f - 560;
constexpr float SwipeHintY = 1920 * StartAreaTop * 0.5f - 420 - 300;

// An empty reference is skipped, so Show can name parts that were not created, such as the room
// buttons when MetaButtons is false.
void SetShown(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}
template <class C>
void SetShown(const Ref<C>& c, bool shown) {
    if (C* p = c.get()) p->gameObject().SetActive(shown);
}
template <class C>
void PopInIfShown(const Ref<C>& c) {
    // The test reads the object's own flag, so a part that Show has just hidden is not animated.
    if (C* p = c.get(); p && p->gameObject().activeSelf()) Theme::PopIn(p->transform(), Theme::PopInSeconds, 0.8f);
}

GameObject* Title(Transform* parent, const std::string& word, const Color& top, const Color& bottom, float y) {
    Icons::WordStyle style;
    style.top = top;
    style.bottom = bottom;
    style.outline = Theme::Ink;
    RectTransform& rect =
        Theme::Picture(word.c_str(), parent, Vec2(900, 200), Icons::Word(word, style))->rectTransform();
    // Anchored to the middle of the bottom edge, so y counts upwards from there, unlike the
    // power-ups and room buttons, which count from the centre.
    rect.SetAnchors(Vec2(0.5f, 0), Vec2(0.5f, 0));
    rect.SetAnchoredPosition(Vec2(0, y));
    return &rect.gameObject();
}

Image* Picture(const char* name, Transform* parent, float size, Vec2 pos, const SpritePtr& sprite) {
    Image* image = Theme::Picture(name, parent, Vec2(size), sprite);
    image->rectTransform().SetAnchoredPosition(pos);
    return image;
}

// A power-up for a video: its picture, its name under it, and the video badge on the top corner.
Button* PowerUpButton(const char* name, Transform* parent, float x, const SpritePtr& icon, const char* word) {
    Theme::ButtonParts b = Theme::MakeButton(name, parent, PowerUpSize, Theme::Teal, Theme::TealShade);
    b.button->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(x, PowerUpY));
    Transform* face = &b.face->transform();
    Picture("Icon", face, 136, Vec2(0, 38), icon);
    Theme::Label("Label", face, Vec2(PowerUpSize.x - 24, 80), word, Theme::CaptionSize + 4)
        ->rectTransform()
        .SetAnchoredPosition(Vec2(0, -78));
    Image* badge = Theme::Panel("VideoBadge", face, Vec2(104), Theme::Gold, 52);
    // The badge's centre lies at (128, 108) from the middle of the button. With a half size of 52
    // it reaches 30 units past the button's 150 by 130 corner.
    badge->rectTransform().SetAnchoredPosition(PowerUpSize * 0.5f - Vec2(22));
    // The badge overhangs the button, so it is taken out of hit testing and does not catch the
    // press itself.
    badge->raycastTarget = false;
    Picture("Icon", &badge->transform(), 70, Vec2(0), Icons::VideoBadge())->color = Theme::Ink;
    return b.button;
}

// A way to a room panel: a picture above its name. Returns the picture.
Image* RoomButton(const char* name, Transform* parent, int index, const SpritePtr& picture, Ref<Button>& out) {
    Theme::ButtonParts b = Theme::MakeButton(name, parent, RoomButtonSize, Theme::InkPanel, Theme::Ink);
    // Indices 0 to 3 give x = -393, -131, 131 and 393, a row centred on the screen. The step of
    // 262 leaves 22 units between buttons 240 wide; a fifth button would need another offset than
    // 1.5.
    b.button->GetComponent<RectTransform>()->SetAnchoredPosition(
        Vec2(RoomButtonStep * (float(index) - 1.5f), RoomButtonY));
    Transform* face = &b.face->transform();
    Image* image = Picture("Picture", face, 140, Vec2(0, 30), picture);
    Theme::Label("Label", face, Vec2(RoomButtonSize.x - 12, 70), name, Theme::CaptionSize - 6)
        ->rectTransform()
        .SetAnchoredPosition(Vec2(0, -72));
    out = RefOf(b.button);
    return image;
}

// A missing skin gives a null sprite, which ShowEquipped answers by hiding the picture.
SpritePtr SkinPicture(const SkinData* skin) { return skin ? CharacterThumbnails::Find(skin->Thumbnail) : nullptr; }
}  // namespace

// Builds the parts from back to front, then connects their events, and leaves the screen inactive
// until Show. The references it fills are what Show, Start and Hide work on.
GameStartUI* GameStartUI::Create(Transform* parent) {
    RectTransform* root = ScreenParts::Stretched(ObjectName, parent);
    auto* ui = root->gameObject().AddComponent<GameStartUI>();
    Transform* t = &root->transform();

    // The start area: the lower part of the screen, where the thumb rests; the press itself starts the stage.
    RectTransform* area = ScreenParts::Stretched("SwipeToStart", t);
    area->SetAnchors(Vec2(0), Vec2(1, StartAreaTop));
    ui->swipeToStart = RefOf(area->gameObject().AddComponent<ClickableGraphic>());
    ui->swipeToStartLabel = RefOf(
        Theme::Label("SwipeToStartLabel", &area->transform(), Vec2(1000, 150), SwipeToStartText, Theme::HeadingSize));
    ui->swipeToStartLabel->rectTransform().SetAnchoredPosition(Vec2(0, LabelY));
    ui->swipeHint = RefOf(TutorialHand::CreateSwipe(&area->transform(), Vec2(0, SwipeHintY)));
    // Its return in play: the same hand at the same place, over the arena.
    RectTransform* again = ScreenParts::Stretched("SwipeHintAgain", parent);
    // Takes the same anchors and the same SwipeHintY as the start area, so that the hand returns
    // exactly where it was. A change to one has to be made to the other.
    again->SetAnchors(Vec2(0), Vec2(1, StartAreaTop));
    ui->hintReminder = RefOf(SwipeHintReminder::AddTo(
        again->gameObject(), TutorialHand::CreateSwipe(&again->transform(), Vec2(0, SwipeHintY))));

    // The bonus offer.
    ui->bonusLevelTitle = RefOf(Title(t, "BONUS LEVEL", Theme::Gold, Theme::GoldShade, 1340));
    // Both titles share one place; Show compares each with a different bonus type, so they cannot
    // appear together.
    ui->hardBonusTitle = RefOf(Title(t, "HARD BONUS", Theme::Coral, Theme::Danger, 1340));
    Theme::ButtonParts play = ScreenParts::IconButton("TapToPlay", t, Vec2(700, 200), Vec2(0, 0), Theme::Go,
                                                      Theme::GoShade, Icons::VideoBadge(), "PLAY", 96);
    play.face->raycastTarget = false;  // the whole control is one clickable graphic
    ui->tapToPlay = RefOf(play.button->gameObject().AddComponent<ClickableGraphic>());
    ui->noThanks = RefOf(ScreenParts::TextControl("NoThanks", t, Vec2(520, 130), Vec2(0, -576), "No thanks"));

    ui->shieldButton = RefOf(PowerUpButton("ShieldButton", t, -PowerUpX, Icons::Shield(), "Shield"));
    ui->bestMoveButton = RefOf(PowerUpButton("BestMoveButton", t, PowerUpX, Icons::BestMove(), "Best Move"));

    // Without these buttons the references stay empty, and the null checks in Start, Show and Hide
    // carry the screen through.
    if (MetaButtons) {
        // The room picture is fixed, so it is tinted here. The other three start without a sprite
        // and get theirs from ShowEquipped each time the room buttons are shown.
        RoomButton("Room", t, 0, Icons::Room(), ui->roomCustomButton)->color = Theme::TextLight;
        ui->playerSkinPicture_ = RefOf(RoomButton("Skins", t, 1, nullptr, ui->playerSkinButton));
        ui->weaponPicture_ = RefOf(RoomButton("Weapons", t, 2, nullptr, ui->playerWeaponButton));
        ui->enemySkinPicture_ = RefOf(RoomButton("Enemies", t, 3, nullptr, ui->enemySkinButton));

        // Last, so the gear and its window lie over everything else of the screen. The window opens under the
        // power-ups, which stay within reach (pressing one closes it).
        ui->settingUI = RefOf(SettingUI::Create(t));
        if (GameObject* window = ui->settingUI->settingWindow.get())
            window->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, -SettingWindowTop));
    }

    // The handlers below capture plain pointers to subjects that are fields of this component.
    // They hang on objects under the component's own root, so the events and the subjects belong
    // to one tree; handlers placed elsewhere would need a Ref, as in Start.
    Subject<Unit>* down = &ui->swipeDown_;
    // Listens for the press going down, not for a click, because the stage must start while the
    // finger is still on the screen and the touch can go on as a drag.
    PointerEvents::Of(area->gameObject()).onPointerDown.Add([down](const PointerEventData&) { down->OnNext(Unit{}); });
    Subject<Unit>* tap = &ui->tapToPlayClicks_;
    PointerEvents::Of(play.button->gameObject()).onPointerClick.Add([tap](const PointerEventData&) {
        tap->OnNext(Unit{});
    });
    Subject<Unit>* no = &ui->noThanksClicks_;
    PointerEvents::Of(ui->noThanks->gameObject()).onPointerClick.Add([no](const PointerEventData&) {
        no->OnNext(Unit{});
    });
    Subject<Unit>* shield = &ui->shieldClicks_;
    ui->shieldButton->onClick.Add([shield] { shield->OnNext(Unit{}); });
    Subject<Unit>* best = &ui->bestMoveClicks_;
    ui->bestMoveButton->onClick.Add([best] { best->OnNext(Unit{}); });

    root->gameObject().SetActive(false);
    return ui;
}

void GameStartUI::Start() {
    // The handlers keep a Ref and not a plain this, so a press that arrives after the component is
    // gone does nothing.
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
    // A power-up's video goes over the screen: an open settings window closes first.
    for (const Ref<Button>* powerUp : {&shieldButton, &bestMoveButton})
        if (Button* b = powerUp->get())
            b->onClick.Add([self] {
                // This handler is added beside the one from Create on the same button: that one
                // reports the press to subscribers, this one only closes the window.
                if (GameStartUI* ui = self.get())
                    if (SettingUI* settings = ui->settingUI.get()) settings->CloseWindow();
            });
}

void GameStartUI::OnDestroy() {
    // Completing the subjects tells the subscribers that no more presses will come.
    swipeDown_.OnCompleted();
    tapToPlayClicks_.OnCompleted();
    noThanksClicks_.OnCompleted();
    shieldClicks_.OnCompleted();
    bestMoveClicks_.OnCompleted();
}

void GameStartUI::ChangeRoomScene(RoomInitializeType roomInit) {
    // The scene sets this function; until it does, a room button has no effect.
    if (changeRoomScene) changeRoomScene(roomInit);
}

// Has three cases. With no bonus the start area is open; with a bonus not yet earned it is closed
// and the play control stands in its place; once the bonus is earned the area opens again under
// the bonus title. For a Hard bonus, a call with false shows TapToPlay, and a later call with true
// hides it and opens the start area.
void GameStartUI::Show(bool isFirstStage, BonusLevelType bonusType, bool isBonusLevelRewarded) {
    gameObject().SetActive(true);
    // The stage is not running now, so a hint armed by an earlier Hide must not come up over this
    // screen.
    if (SwipeHintReminder* r = hintReminder.get()) r->Disarm();
    const bool normal = bonusType == BonusLevelType::None;
    SetShown(swipeToStart, isBonusLevelRewarded || normal);
    // With the limit at 3, the hand shows on level 3 and is gone on level 4. Hide reads this flag
    // again to decide about the reminder.
    SetShown(swipeHint, normal && SaveData::Level() <= SwipeHintLastLevel);
    SetShown(tapToPlay, !normal && !isBonusLevelRewarded);
    // Starts hidden on every Show; the timer further down brings it in for a bonus level.
    SetShown(noThanks, false);
    SetShown(bonusLevelTitle, bonusType == BonusLevelType::Normal);
    SetShown(hardBonusTitle, bonusType == BonusLevelType::Hard);
    // Room buttons and power-ups belong to the first stage of a normal level only, so every flag
    // below builds on this one.
    const bool rooms = MetaButtons && normal && isFirstStage;
    SetShown(roomCustomButton, rooms);
    SetShown(playerSkinButton, rooms);
    SetShown(playerWeaponButton, rooms);
    SetShown(enemySkinButton, rooms);
    // Offered while the A/B value is not zero and the power-up is not already held, so showing the
    // screen again after it was granted removes the button.
    SetShown(shieldButton, rooms && ABTestUtil::Shield() != 0 && !PowerUps::Shield());
    SetShown(bestMoveButton, rooms && ABTestUtil::BestMove() != 0 && !PowerUps::BestMove());
    if (rooms) ShowEquipped();

    // The ghost text takes the place of the swipe text when best move is held, and an earned
    // Normal bonus overrides both below. An earned Hard bonus keeps whichever was chosen here.
    const char* label = PowerUps::BestMove() ? TraceTheGhostText : SwipeToStartText;
    if (isFirstStage && !isBonusLevelRewarded) {
        if (SettingUI* s = settingUI.get()) s->Show();
    } else {
        if (SettingUI* s = settingUI.get()) s->Hide();
        if (bonusType == BonusLevelType::Normal && isBonusLevelRewarded) label = CatchAllCoinsText;
    }
    if (Text* t = swipeToStartLabel.get()) t->text = label;

    if (!normal) {
        Ref<ClickableGraphic> control = noThanks;
        // Runs on real time, so a stopped or slowed game clock does not hold it up. The callback
        // keeps only a Ref to the control, and the subscription is tied to the screen's object.
        Timer(NoThanksDelaySeconds, TimeKind::Real)
            .Subscribe([control] {
                SetShown(control, true);
                if (ClickableGraphic* c = control.get()) Theme::PopIn(c->transform(), Theme::PopInSeconds, 0.8f);
            })
            .AddTo(&gameObject());
    }
    // Looks the control up by the name Create gave it, so the two strings have to match. The play
    // control is animated only if it was left visible above.
    if (Transform* t = transform().Find("TapToPlay"); t && t->gameObject().activeSelf()) Theme::PopIn(*t);
    PopInIfShown(shieldButton);
    PopInIfShown(bestMoveButton);
}

void GameStartUI::ShowEquipped() {
    // A null sprite hides the picture, so that no empty image shows above the name.
    auto set = [](const Ref<Image>& picture, SpritePtr sprite) {
        Image* image = picture.get();
        if (!image) return;
        // The null test has to come before the next line, which moves the sprite away and leaves
        // the parameter empty.
        image->gameObject().SetActive(sprite != nullptr);
        image->sprite = std::move(sprite);
    };
    set(playerSkinPicture_, SkinPicture(PlayerSkinMaster::Get(Inventory::PlayerSkin())));
    set(weaponPicture_, WeaponThumbnails::Get(Inventory::Weapon()));
    set(enemySkinPicture_, SkinPicture(EnemySkinMaster::Get(Inventory::EnemySkin())));
}

void GameStartUI::Hide() {
    // This clears the screen's own flag but not those of its children, so the activeSelf test on
    // the hand below still tells what Show decided.
    gameObject().SetActive(false);
    // Play begins. On a level whose start screen shows the hand, the hand may come back once.
    if (SwipeHintReminder* r = hintReminder.get(); r && swipeHint && swipeHint->activeSelf()) r->Arm();
    if (SettingUI* s = settingUI.get()) s->Hide();
}

}  // namespace qs
