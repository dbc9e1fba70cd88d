#pragma once
// The shop on a 540 x 960 screen (canvas scale 0.5: one screen pixel is two canvas units), over a scene with a main
// camera and a model at the preview spot; save data in a scratch directory; frames of 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/Camera.h"
#include "game/common/TagName.h"
#include "game/core/GameScene.h"
#include "game/shop/ShopListCell.h"
#include "game/shop/ShopModelController.h"
#include "game/shop/ShopUI.h"
#include "tests/game/ui/HudFixture.h"

namespace qs::test {

class ShopTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        RegisterPlayerTemplates();
        RegisterShopModelTemplates();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = TagName::MainCamera;
        mainCamera = cam->AddComponent<Camera>();
        mainCamera->orthographic = true;
        mainCamera->orthographicSize = 4.f;
        cam->transform().SetPosition(Vec3(1, 2, -10));
        roomModel = GameObject::Create("RoomCharacter");
        roomModel->transform().SetPosition(Vec3(2, 0, 3));
        shop = ShopUI::Create(nullptr, &roomModel->transform());
        Frame();
    }

    void TapCentre(const Component& c) { Tap(CentreOf(c)); }
    // A horizontal drag of dx screen pixels across the view: even steps, then a last step of lastStep pixels, one
    // event a frame, released where the last step ended.
    void Drag(Vec2 from, float dx, float lastStep, int steps = 10) {
        engine.input().Queue({PointerEvent::Type::Down, from});
        Frame();
        const float body = dx - lastStep;
        for (int i = 1; i <= steps; ++i) {
            engine.input().Queue({PointerEvent::Type::Move, from + Vec2(body * float(i) / float(steps), 0)});
            Frame();
        }
        engine.input().Queue({PointerEvent::Type::Move, from + Vec2(dx, 0)});
        Frame();
        engine.input().Queue({PointerEvent::Type::Up, from + Vec2(dx, 0)});
        Frame();
    }
    ShopListView& ListOf(int tab) { return *shop->List(tab); }
    PageScrollRect& Scroll(int tab) { return *ListOf(tab).scrollRect; }
    ShopListIndicator& Dots(int tab) { return *ListOf(tab).indicator; }
    Vec2 ViewCentre(int tab) { return CentreOf(Scroll(tab)); }
    int LitDot(int tab) {
        int lit = -1, count = 0;
        for (int i = 0; i < int(Dots(tab).dots.size()); ++i)
            if (Dots(tab).dots[i]->color == ShopListIndicator::LitColor) lit = i, ++count;
        return count == 1 ? lit : -2;
    }

public:
    // Every cell of a list, in page order.
    template <class Cell>
    std::vector<Cell*> Cells(int tab) {
        std::vector<Cell*> out;
        Transform& content = Scroll(tab).content->transform();
        for (int p = 0; p < content.childCount(); ++p) {
            Transform* page = content.GetChild(p);
            for (int c = 0; c < page->childCount(); ++c)
                if (Cell* cell = page->GetChild(c)->gameObject().GetComponent<Cell>()) out.push_back(cell);
        }
        return out;
    }
    PlayerSkinListCell* SkinCell(SkinType type) {
        for (auto* c : Cells<PlayerSkinListCell>(0))
            if (c->skinData.Type == type) return c;
        return nullptr;
    }
    EnemySkinListCell* EnemyCell(SkinType type) {
        for (auto* c : Cells<EnemySkinListCell>(2))
            if (c->skinData.Type == type) return c;
        return nullptr;
    }
    WeaponListCell* WeaponCell(PlayerWeaponType type) {
        for (auto* c : Cells<WeaponListCell>(1))
            if (c->weaponData.Type == type) return c;
        return nullptr;
    }

protected:
    // The page a cell is on, turned to, so the cell can be touched.
    void TurnTo(int tab, const ShopListCell& cell) {
        Transform* page = cell.transform().parent();
        int index = page->GetSiblingIndex();
        Scroll(tab).JumpTo(index);
        Frame();
    }

    Camera* mainCamera = nullptr;
    GameObject* roomModel = nullptr;
    ShopUI* shop = nullptr;
};

}  // namespace qs::test
