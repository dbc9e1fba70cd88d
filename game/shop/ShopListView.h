#pragma once
// The three paged lists of the shop. Each list is a PageScrollRect whose content holds pages side by side, one
// view width each, six cells to a page, with page dots and arrows under it. Init rebuilds the pages from the
// catalogue, so prices, locks and ownership are read fresh at every opening.
#include <span>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/skin/SkinData.h"
#include "game/meta/weapon/PlayerWeaponData.h"
#include "game/shop/PageScrollRect.h"
#include "game/shop/ShopListIndicator.h"

namespace qs {

// One page of skin cells; cellTemplate makes a player or an enemy skin cell.
class SkinListPage : public Component {
public:
    Template cellTemplate;
    void Init(std::span<const SkinData> skins);
};

class WeaponListPage : public Component {
public:
    Template cellTemplate;
    void Init(std::span<const PlayerWeaponData> weapons);
};

class ShopListView : public Component {
public:
    static constexpr int CellsPerPage = 6;

    Ref<PageScrollRect> scrollRect;
    Ref<ShopListIndicator> indicator;
    Template pageTemplate;

    virtual void Init() {}
    int pageCount() const;

    // The page and dot wiring, once the parts are set (by the builder).
    void Bind();

protected:
    // Destroys the pages of an earlier opening and returns the content they go into.
    RectTransform* ClearPages();
    // Lays the page out at its place in the content and sizes the content for `count` pages.
    void PlacePage(GameObject& page, int index, int count);
    template <class Page, class Item>
    void BuildPages(std::span<const Item> items);
};

class PlayerSkinListView : public ShopListView {
public:
    void Init() override;
};

class EnemySkinListView : public ShopListView {
public:
    void Init() override;
};

class WeaponListView : public ShopListView {
public:
    void Init() override;
};

}  // namespace qs
