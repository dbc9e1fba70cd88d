#pragma once
// The new-skin dialogs: a skin dancing live on the dialog's own camera, a get button that asks for a video and a
// lose-it control that shows after 2 seconds of real time. NewPlayerSkinDialog offers the player's next skin
// (after a full skin gauge), NewEnemySkinDialog the enemies' next skin, shown as three dancers. Taking the skin
// equips it and flushes save data at once; losing it grants nothing (the host has already made it unlockable by
// video in the shop).
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/progress/Inventory.h"
#include "game/skin/SkinType.h"
#include "game/ui/dialogs/DialogParts.h"

namespace qs {

class Camera;
class NewSkinModelLoader;

class NewSkinDialog : public Component {
public:
    Ref<RawImage> skinImage;
    Ref<Button> getButton;
    Ref<ClickableGraphic> loseItButton;
    Ref<Camera> newSkinCamera;
    Ref<NewSkinModelLoader> skinLoader;

    // Opens the dialog for that skin.
    void Show(SkinType skin);
    // Closes without taking anything (the lose-it control).
    void Close();
    // The back key: true when the dialog is open and took the key; it declines once the lose-it control shows.
    bool OnBack();
    bool IsOpen() const { return gameObject().activeSelf(); }
    SkinType skin() const { return skin_; }

    // Emits once at each close; never completes.
    Observable<Unit> OnCloseAsObservable() const { return onClose_.AsObservable(); }
    Observable<UnlockOutcome> OnOutcomeAsObservable() const { return onOutcome_.AsObservable(); }

    // What a kind shows: its name, title and caption, and how its studio films the models.
    struct Kind {
        const char* objectName;
        const char* title;
        const char* caption;
        int studioSlot;
        Vec2 imageSize;  // canvas units; the texture has the same aspect
        int textureWidth, textureHeight;
        float cameraDistance, cameraHeight, lookHeight;
    };

protected:
    template <class Dialog, class Loader>
    static Dialog* Build(Transform* parent, const Kind& kind);

    // How much room the figures get around their bounds (a dance raises the arms over the head).
    static constexpr float FramingMargin = 1.25f;
    // The camera framed on the models from their bounds, from the kind's side.
    void FrameModels();
    // The get button.
    virtual void OnGetButtonClick() {}
    // Asks for a video at the placement; when it was shown and rewarded, the inventory grants item(skin) and the
    // dialog closes.
    void TakeByVideo(const char* placement, Item (*item)(SkinType));
    void OnDestroy() override;

    SkinType skin_ = SkinType::Default;

private:
    void Setup(const Kind& kind);
    void Hide(UnlockOutcome outcome);

    Ref<GameObject> studio_;
    Ref<GameObject> stage_;   // where the loader sits
    Vec3 viewFrom_{0, 0, 1};  // the way the camera looks at the models from, as the kind places it
    Subject<Unit> onClose_;
    Subject<UnlockOutcome> onOutcome_;
    Tween loseItDelay_;
};

class NewPlayerSkinDialog : public NewSkinDialog {
public:
    static constexpr const char* ObjectName = "NewPlayerSkinDialog";
    static NewPlayerSkinDialog* Create(Transform* parent);

protected:
    void OnGetButtonClick() override;
};

class NewEnemySkinDialog : public NewSkinDialog {
public:
    static constexpr const char* ObjectName = "NewEnemySkinDialog";
    static NewEnemySkinDialog* Create(Transform* parent);

protected:
    void OnGetButtonClick() override;
};

}  // namespace qs
