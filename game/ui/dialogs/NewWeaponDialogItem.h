#pragma once
// One offered weapon in the weapon dialog: its picture (the live model for the first entry, the thumbnail for the
// others), its name, and the one way to get it: by video for a weapon without a price, by coins for a priced one,
// greyed while the coins fall short.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/meta/weapon/PlayerWeaponData.h"
#include "game/ui/dialogs/DialogParts.h"

namespace qs {

class NewWeaponDialogItem : public Component {
public:
    enum class Size { Large, Small };
    // An entry under parent: a Large one shows the model's texture, a Small one the weapon's thumbnail.
    static NewWeaponDialogItem* Create(Transform* parent, Size size);

    Ref<RawImage> modelImage;  // Large only
    Ref<Image> thumbnail;      // Small only
    Ref<Text> nameLabel;
    Ref<Button> getByRV;
    Ref<Button> getByCoin;
    Ref<Text> coinPriceLabel;
    Ref<GameObject> coinGrayout;
    PlayerWeaponData weaponData;

    // Fills the entry; tex is the model's render texture (none for small entries).
    void Init(const PlayerWeaponData& data, const TexturePtr& tex);

    // A click on the video button yields the entry's weapon.
    Observable<PlayerWeaponData> OnGetByRVClickAsObservable() const;
    // A click on the coin button yields the entry's weapon, only while the coins reach its price.
    Observable<PlayerWeaponData> OnGetByCoinClickAsObservable() const;

private:
    Subject<PlayerWeaponData> rvClicks_, coinClicks_;
    DialogParts::IconButton coinParts_, rvParts_;
    float nameFontSize_ = 0.f;
};

}  // namespace qs
