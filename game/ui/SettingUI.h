#pragma once
// The settings gear and its small window: the sound and music switches (device preferences, see AudioSettings),
// the haptics switch (shown only where the device can vibrate), the privacy button that reopens the data-consent
// dialog (shown only where consent applies), and five buttons that open the publisher's pages at the fixed
// addresses of "SettingLinks". The gear toggles the window; the back key closes it.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace qs {

class JsonReader;

// The addresses of the five page buttons (content "SettingLinks"; each an http(s) address).
struct SettingLinks {
    static constexpr const char* ResourceName = "SettingLinks";
    std::string twitterUrl, instagramUrl, facebookUrl, youtubeUrl, webUrl;

    // The asset's record; empty addresses (logged, and their buttons open nothing) when it is missing or broken.
    static SettingLinks Load();
};
bool ReadAsset(JsonReader& r, SettingLinks& out);

class SettingUI : public Component {
public:
    static constexpr const char* ObjectName = "SettingUI";
    static constexpr const char* LabelKey = "social_media_links";
    static constexpr int CanvasSortingOrder = 20;  // over the HUD, under dialogs

    Ref<Button> settingButton;
    Ref<GameObject> settingWindow;
    Ref<Button> soundButton, musicButton;
    Ref<Image> soundOnIcon, soundOffIcon, musicOnIcon, musicOffIcon;
    Ref<Button> hapticButton;
    Ref<Image> hapticOnIcon, hapticOffIcon;
    Ref<Button> privacyButton;
    Ref<Text> socialMediaLinksLabel;
    Ref<Button> twitterButton, instagramButton, facebookButton, youtubeButton, zephelWebButton;

    // The gear in the top-left corner of parent's canvas area and its window, closed; the object is inactive
    // until Show.
    static SettingUI* Create(Transform* parent);
    // The gear, shown, on a canvas of its own over the open scene (where no start screen carries it).
    static SettingUI* CreateOnOwnCanvas();

    // Activates the gear; lays the window out for the device (haptics) and the consent region (privacy).
    void Show();
    // Deactivates the gear and closes the window.
    void Hide();
    void CloseWindow();
    // What the gear does on a closed window: the window pops in.
    void OpenWindow();
    bool windowOpen() const;

protected:
    void Start() override;
    void OnEnable() override;

private:
    // Lays the window out for the device (haptics) and the consent region (privacy) as they are now.
    void Refresh();
    void UpdateSwitches();
    // Stacks the shown rows under the title and fits the window's height to them.
    void Layout();

    std::vector<Ref<GameObject>> rows_;  // the switch and button rows, top to bottom
    void ToggleWindow();
};

}  // namespace qs
