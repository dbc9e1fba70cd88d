/*
 * Builds the settings gear and its window in code and keeps them in step with settings that are
 * stored elsewhere. Create makes the object tree and fills the refs, Start hooks up the clicks and
 * the localized caption, and Refresh picks the rows to show, repaints the switches and then stacks
 * what is left. Show, OnEnable and OpenWindow all go through Refresh. A switch handler changes the
 * stored setting first and repaints from it afterwards, so the window holds no on/off values of
 * its own.
 */
#include "game/ui/SettingUI.h"

#include "engine/audio/AudioSettings.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/BackKey.h"
#include "game/audio/GameSound.h"
#include "game/persistence/SaveData.h"
#include "game/services/AdService.h"
#include "game/services/HapticUtil.h"
#include "game/services/LocalizeUtil.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"
#include "platform/ads/ConsentModule.h"
#include "platform/native/NativeUtils.h"
#include "platform/native/StoreSettings.h"

namespace qs {

namespace {
constexpr float GearSize = 150;
constexpr Vec2 GearMargin{36, 52};     // from the top-left corner, level with the coin counter
// The height is only a starting value, as Layout sets it anew. Four rows give the same figure: 280
// + 4 * 200 + 10 + 160 + 190 = 1440.
constexpr Vec2 WindowSize{860, 1440};  // with all four rows; the window is as tall as its shown rows need
constexpr Vec2 RowButtonSize{300, 150};
constexpr float PageButtonSize = 132;
constexpr float PageGap = 24;
// Distances from the window's top edge to the middle of its parts.
constexpr float TitleY = 110;
constexpr float FirstRowY = 280;
constexpr float RowStep = 200;
constexpr float LinksCaptionGap = 10;  // from where the next row would be
constexpr float PageButtonsGap = 160;  // under the caption
constexpr float BottomMargin = 190;    // under the page buttons

const Color PanelFace{0.22f, 0.16f, 0.34f, 1.f};

Image* IconOn(Transform& face, const SpritePtr& sprite, float size, const char* name = "Icon") {
    return Theme::Picture(name, &face, Vec2(size), sprite);
}

// y counts downwards from the parent's top edge, hence the minus sign. Anchoring to the top middle
// keeps a part at its distance from that edge when Layout changes the window's height.
void PlaceFromTop(RectTransform& part, float y) {
    part.SetAnchors(Vec2(0.5f, 1), Vec2(0.5f, 1));
    part.SetAnchoredPosition(Vec2(0, -y));
}

// A row of the window: the caption on the left, a button on the right. Rows stack from the top of the window in
// the order made; a hidden row leaves no gap.
Theme::ButtonParts Row(Transform& window, const std::string& name, const std::string& caption, const Color& fill,
                       const Color& shade) {
    RectTransform* row =
        Theme::Element((name + "Row").c_str(), &window, Vec2(WindowSize.x, RowButtonSize.y + Theme::ButtonDepth));
    Text* label = Theme::Label((name + "Caption").c_str(), &row->transform(), Vec2(440, 120), caption, Theme::BodySize,
                               Theme::TextLight, TextAnchor::MiddleLeft);
    // Caption and button keep 60 from the window's sides. The 440 wide caption is centred at -430
    // + 60 + 220 = -150, so it starts at -370; the 300 wide button is centred at 430 - 60 - 150 =
    // 220 and ends at 370.
    label->rectTransform().SetAnchoredPosition(Vec2(-WindowSize.x * 0.5f + 60 + 220, 0));
    Theme::ButtonParts b = Theme::MakeButton((name + "Button").c_str(), &row->transform(), RowButtonSize, fill, shade);
    b.button->GetComponent<RectTransform>()->SetAnchoredPosition(
        Vec2(WindowSize.x * 0.5f - 60 - RowButtonSize.x * 0.5f, 0));
    return b;
}

// A switch: green showing the on picture, or grey showing the off picture.
struct SwitchParts {
    Button* button;
    Image* on;
    Image* off;
};

SwitchParts SwitchRow(Transform& window, const std::string& name, const std::string& caption, const SpritePtr& on,
                      const SpritePtr& off) {
    Theme::ButtonParts b = Row(window, name, caption, Theme::Go, Theme::GoShade);
    // Both pictures lie on the same face at the same place; ShowSwitch leaves one of them active.
    return {b.button, IconOn(b.face->transform(), on, 104, (name + "OnIcon").c_str()),
            IconOn(b.face->transform(), off, 104, (name + "OffIcon").c_str())};
}

// The row that holds the button, with its caption.
void ShowRow(const Ref<Button>& button, bool shown) {
    // The button's parent must be the row itself, as Row builds it. Switching the row's own active
    // flag is also what makes Layout pass over it.
    if (Button* b = button.get())
        if (Transform* row = b->transform().parent()) row->gameObject().SetActive(shown);
}

void ShowSwitch(const Ref<Button>& button, const Ref<Image>& onIcon, const Ref<Image>& offIcon, bool on) {
    if (Image* i = onIcon.get()) i->gameObject().SetActive(on);
    if (Image* i = offIcon.get()) i->gameObject().SetActive(!on);
    // The switch's face says it too: green when on, grey when off.
    Button* b = button.get();
    if (!b) return;
    if (Graphic* face = b->targetGraphic.get()) face->color = on ? Theme::Go : Theme::SwitchOff;
    // The shade is found by its child name, so it has to match the name the button was built with;
    // if none is found, only the face changes colour.
    if (Transform* shade = b->transform().Find("Shade"))
        if (Image* s = shade->gameObject().GetComponent<Image>())
            s->color = on ? Theme::GoShade : Theme::SwitchOffShade;
}

Button* PageButton(Transform& row, const char* name, Icons::PageGlyph glyph, const Color& fill, const Color& shade,
                   float x) {
    Theme::ButtonParts b = Theme::MakeButton(name, &row, Vec2(PageButtonSize), fill, shade, Theme::RadiusMedium);
    b.button->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(x, 0));
    IconOn(b.face->transform(), Icons::Page(glyph), PageButtonSize * 0.62f);
    return b.button;
}

void OpenPage(const std::string& url) {
    if (url.empty()) return;  // no address in content: reported when it was loaded
    NativeUtils::OpenUrl(url);
}
}  // namespace

// Both arrays must keep the same order, since the index pairs a field with its name. The first
// missing or unacceptable address ends the read with false, and fields read before it stay filled
// in out.
bool ReadAsset(JsonReader& r, SettingLinks& out) {
    std::string* const fields[] = {&out.twitterUrl, &out.instagramUrl, &out.facebookUrl, &out.youtubeUrl, &out.webUrl};
    const char* const names[] = {"twitterUrl", "instagramUrl", "facebookUrl", "youtubeUrl", "webUrl"};
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (!r.Required(names[i], *fields[i])) return false;
        if (!IsOpenableStoreUrl(*fields[i]))
            return r.Fail(std::string(names[i]) + " \"" + *fields[i] + "\" is not an http(s) address");
    }
    return true;
}

SettingLinks SettingLinks::Load() {
    const SettingLinks* links = Resources::Load<SettingLinks>(ResourceName);
    // Returns a copy, so the caller doesn't depend on the loaded asset staying around. Without an
    // asset every address is empty, and OpenPage ignores those.
    return links ? *links : SettingLinks{};
}

SettingUI* SettingUI::Create(Transform* parent) {
    RectTransform* root = Theme::Element(ObjectName, parent, Vec2(0));
    root->StretchToParent();
    root->SetSizeDelta(Vec2(0));
    // Switched off before the component is added and left so: the refs and rows_ are filled in
    // below while the object is inactive, and Show turns it on.
    root->gameObject().SetActive(false);
    auto* ui = root->gameObject().AddComponent<SettingUI>();

    Theme::ButtonParts gear = Theme::MakeButton("SettingButton", &root->transform(), Vec2(GearSize), Theme::InkPanel,
                                                Color(0, 0, 0, 0.25f), GearSize * 0.5f);
    RectTransform* gearRect = gear.button->GetComponent<RectTransform>();
    // Anchor and pivot are both the top-left corner, so the position is simply the margin: 36 to
    // the right and 52 down, y being negative downwards.
    gearRect->SetAnchors(Vec2(0, 1), Vec2(0, 1));
    gearRect->SetPivot(Vec2(0, 1));
    gearRect->SetAnchoredPosition(Vec2(GearMargin.x, -GearMargin.y));
    IconOn(gear.face->transform(), Icons::Gear(), GearSize * 0.66f);
    ui->settingButton = RefOf(gear.button);

    // The window hangs under the gear, over the top of the screen.
    Image* window = Theme::Panel("SettingWindow", &root->transform(), WindowSize, PanelFace, Theme::RadiusLarge);
    window->raycastTarget = true;  // touches on the window stay on it
    RectTransform& wr = window->rectTransform();
    wr.SetAnchors(Vec2(0.5f, 1), Vec2(0.5f, 1));
    wr.SetPivot(Vec2(0.5f, 1));
    // The window's top edge lies 52 + 150 + 30 = 232 under the root's top. With the pivot on that
    // edge, a change of height in Layout moves only the bottom.
    wr.SetAnchoredPosition(Vec2(0, -GearMargin.y - GearSize - 30));
    window->gameObject().AddComponent<BackKeyClosable>();
    window->gameObject().SetActive(false);
    ui->settingWindow = RefOf(&window->gameObject());
    Transform& w = window->transform();

    PlaceFromTop(Theme::Label("Title", &w, Vec2(WindowSize.x, 140), "Settings", Theme::HeadingSize)->rectTransform(),
                 TitleY);

    const SwitchParts sound = SwitchRow(w, "Sound", "Sound", Icons::SoundOn(), Icons::SoundOff());
    ui->soundButton = RefOf(sound.button);
    ui->soundOnIcon = RefOf(sound.on);
    ui->soundOffIcon = RefOf(sound.off);
    const SwitchParts music = SwitchRow(w, "Music", "Music", Icons::MusicOn(), Icons::MusicOff());
    ui->musicButton = RefOf(music.button);
    ui->musicOnIcon = RefOf(music.on);
    ui->musicOffIcon = RefOf(music.off);
    const SwitchParts haptic = SwitchRow(w, "Haptic", "Vibration", Icons::HapticOn(), Icons::HapticOff());
    ui->hapticButton = RefOf(haptic.button);
    ui->hapticOnIcon = RefOf(haptic.on);
    ui->hapticOffIcon = RefOf(haptic.off);

    Theme::ButtonParts privacy = Row(w, "Privacy", "Privacy", Theme::Teal, Color(0.09f, 0.45f, 0.41f, 1.f));
    IconOn(privacy.face->transform(), Icons::Privacy(), 100);
    ui->privacyButton = RefOf(privacy.button);
    // Layout stacks the rows in the order of this list. A new row has to be added here as well, or
    // it is never placed and doesn't count towards the window's height.
    for (Button* b : {sound.button, music.button, haptic.button, privacy.button})
        ui->rows_.push_back(RefOf(&b->transform().parent()->gameObject()));

    // Made empty; Start puts in the localized text.
    Text* caption = Theme::Label("SocialMediaLinksLabel", &w, Vec2(WindowSize.x - 80, 110), "", Theme::CaptionSize,
                                 Theme::TextMuted);
    caption->font = Theme::TextFont();
    ui->socialMediaLinksLabel = RefOf(caption);

    // This row isn't part of rows_; Layout reaches it as the parent of twitterButton, so that
    // button has to stay a direct child.
    RectTransform* row = Theme::Element("PageButtons", &w, Vec2(WindowSize.x, PageButtonSize + Theme::ButtonDepth));
    // 132 + 24 = 156 between centres. The five buttons sit at -312, -156, 0, 156 and 312 and span
    // 756 of the window's 860.
    const float step = PageButtonSize + PageGap;
    ui->twitterButton = RefOf(PageButton(row->transform(), "TwitterButton", Icons::PageGlyph::Bird,
                                         Color(0.16f, 0.63f, 0.95f, 1), Color(0.08f, 0.42f, 0.70f, 1), -2 * step));
    ui->instagramButton = RefOf(PageButton(row->transform(), "InstagramButton", Icons::PageGlyph::Camera,
                                           Color(0.86f, 0.25f, 0.55f, 1), Color(0.58f, 0.12f, 0.38f, 1), -step));
    ui->facebookButton = RefOf(PageButton(row->transform(), "FacebookButton", Icons::PageGlyph::Letter,
                                          Color(0.23f, 0.40f, 0.80f, 1), Color(0.13f, 0.24f, 0.55f, 1), 0));
    ui->youtubeButton = RefOf(
        PageButton(row->transform(), "YoutubeButton", Icons::PageGlyph::Play, Theme::Danger, Theme::DangerShade, step));
    ui->zephelWebButton = RefOf(
        PageButton(row->transform(), "WebButton", Icons::PageGlyph::Globe, Theme::Gold, Theme::GoldShade, 2 * step));
    return ui;
}

SettingUI* SettingUI::CreateOnOwnCanvas() {
    GameObject* canvas = GameObject::Create("SettingCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = CanvasSortingOrder;
    SettingUI* ui = Create(&canvas->transform());
    // Create leaves the gear inactive, so it has to be shown here.
    ui->Show();
    return ui;
}

void SettingUI::Start() {
    // A key without a text leaves the caption blank.
    if (Text* label = socialMediaLinksLabel.get()) label->text = LocalizeUtil::Get(LabelKey).value_or("");
    // The click handlers hold a copy of this Ref instead of a bare this, so a click that comes
    // after the component is gone does nothing. The actions capture nothing, which lets them pass
    // as plain function pointers.
    Ref<SettingUI> self = RefOf(this);
    auto on = [&self](const Ref<Button>& button, void (*action)(SettingUI&)) {
        if (Button* b = button.get())
            b->onClick.Add([self, action] {
                if (SettingUI* ui = self.get()) action(*ui);
            });
    };
    on(settingButton, [](SettingUI& ui) { ui.ToggleWindow(); });
    on(soundButton, [](SettingUI& ui) {
        AudioSettings::SetSoundOn(!AudioSettings::SoundOn());
        ui.UpdateSwitches();
    });
    on(musicButton, [](SettingUI& ui) {
        AudioSettings::SetMusicOn(!AudioSettings::MusicOn());
        ui.UpdateSwitches();
    });
    on(hapticButton, [](SettingUI& ui) {
        HapticUtil::ToggleEnabled();
        ui.UpdateSwitches();
    });
    on(privacyButton, [](SettingUI& ui) {
        // Asked for again at the click, not remembered from the last Refresh. With no consent
        // module there is no dialog, but the window closes all the same.
        if (ConsentModule* consent = AdService::CurrentConsent()) consent->ShowDialog();
        ui.CloseWindow();
    });
    const SettingLinks links = SettingLinks::Load();
    const std::pair<const Ref<Button>*, std::string> pages[] = {{&twitterButton, links.twitterUrl},
                                                                {&instagramButton, links.instagramUrl},
                                                                {&facebookButton, links.facebookUrl},
                                                                {&youtubeButton, links.youtubeUrl},
                                                                {&zephelWebButton, links.webUrl}};
    // Each handler owns a copy of its address, because links and pages end with this method.
    for (const auto& page : pages)
        if (Button* b = page.first->get()) b->onClick.Add([url = page.second] { OpenPage(url); });
}

// The explicit Refresh doesn't rely on the activation, so Show also brings a gear that is already
// on up to date.
void SettingUI::Show() {
    gameObject().SetActive(true);
    Refresh();
}

// Whenever the gear comes back (a host may show it by its parent, as the room's top panel does) and whenever the
// window opens: the consent region may have arrived from the ad SDK since the last look.
void SettingUI::OnEnable() { Refresh(); }

// Rows are shown or hidden before Layout runs, because it leaves room only for active ones. The
// privacy row needs both a consent module and the status Applies; any other status hides it.
void SettingUI::Refresh() {
    const ConsentModule* consent = AdService::CurrentConsent();
    ShowRow(hapticButton, NativeUtils::IsHapticFeedbackSupported());
    ShowRow(privacyButton, consent && consent->Status() == ConsentStatus::Applies);
    UpdateSwitches();
    Layout();
}

// y moves on only for shown rows. With just sound and music they sit at 280 and 480, the caption
// at 690, the page buttons at 850, and the window is 1040 high.
void SettingUI::Layout() {
    float y = FirstRowY;
    for (const Ref<GameObject>& row : rows_) {
        GameObject* r = row.get();
        // The row's own flag is tested, not its state in the hierarchy: Refresh also runs while
        // the window is closed, when every row would count as inactive and the window would be
        // laid out without them.
        if (!r || !r->activeSelf()) continue;
        if (auto* rt = r->GetComponent<RectTransform>()) PlaceFromTop(*rt, y);
        y += RowStep;
    }
    y += LinksCaptionGap;  // where the next row would be
    if (Text* caption = socialMediaLinksLabel.get()) PlaceFromTop(caption->rectTransform(), y);
    y += PageButtonsGap;
    if (Button* b = twitterButton.get())
        if (auto* pages = b->transform().parent()->gameObject().GetComponent<RectTransform>()) PlaceFromTop(*pages, y);
    if (GameObject* w = settingWindow.get())
        if (auto* rt = w->GetComponent<RectTransform>()) rt->SetSizeDelta(Vec2(WindowSize.x, y + BottomMargin));
}

void SettingUI::Hide() {
    gameObject().SetActive(false);
    // The window has its own active flag, so without this an open window would come back together
    // with the gear at the next Show.
    CloseWindow();
}

void SettingUI::CloseWindow() {
    if (GameObject* w = settingWindow.get()) w->SetActive(false);
}

// Read from the object, not from a flag kept here, so the toggle is right however the window was
// switched off. It is also false while the gear's root is inactive.
bool SettingUI::windowOpen() const {
    const GameObject* w = settingWindow.get();
    return w && w->activeInHierarchy();
}

void SettingUI::ToggleWindow() {
    if (windowOpen()) {
        CloseWindow();
    } else {
        OpenWindow();
    }
}

void SettingUI::OpenWindow() {
    GameObject* w = settingWindow.get();
    if (!w) return;
    // Done while the window is still off, so it appears with its rows and height already settled.
    Refresh();
    w->SetActive(true);
    Theme::PopIn(w->transform(), Theme::PopInSeconds, 0.8f);
    GameSound::Play(GameSound::DialogPop);
}

// Reads the stored values each time, so a setting changed elsewhere shows up at the next Refresh.
void SettingUI::UpdateSwitches() {
    ShowSwitch(soundButton, soundOnIcon, soundOffIcon, AudioSettings::SoundOn());
    ShowSwitch(musicButton, musicOnIcon, musicOffIcon, AudioSettings::MusicOn());
    ShowSwitch(hapticButton, hapticOnIcon, hapticOffIcon, SaveData::EnableHaptic());
}

}  // namespace qs
