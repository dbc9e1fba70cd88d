#pragma once
// The data-consent dialog in the game's look: what the data is used for, the ad partners' privacy policies (as the
// ad service gives them; each opens its page), a switch for personalised ads and one for analytics, "Accept all"
// and "Save choices". It sits on its own canvas over every screen and survives scene
// loads (it may open while the loading screen gives way to the first scene). The back key closes it without an
// answer. ConsentDialogUI::Presenter is what the consent module opens it through.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "platform/consent/DesktopConsentModule.h"

namespace qs {

class ConsentDialogUI : public Component {
public:
    static constexpr const char* ObjectName = "ConsentDialog";
    static constexpr int SortingOrder = 100;  // over the HUD and the screens

    class Presenter : public ConsentDialogPresenter {
    public:
        void Open(const ConsentChoice& current, std::function<void(std::optional<ConsentChoice>)> close) override;
    };

    Ref<Button> adSwitch, analyticsSwitch, acceptAllButton, saveButton;
    std::vector<Ref<Text>> privacyLinks;  // one per policy, in the provider's order

    // The dialog, open, with its switches at current; close is called once when it goes.
    static ConsentDialogUI* Create(const ConsentChoice& current,
                                   std::function<void(std::optional<ConsentChoice>)> close);
    // The dialog of the open scene, or nullptr.
    static ConsentDialogUI* Find();

    const ConsentChoice& choice() const { return choice_; }
    // Closes with that answer (none: without one) and removes the dialog.
    void Close(std::optional<ConsentChoice> answer);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowSwitches(bool animate);

    ConsentChoice choice_;
    std::function<void(std::optional<ConsentChoice>)> close_;
};

}  // namespace qs
