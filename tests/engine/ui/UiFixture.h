#pragma once
// A canvas on a 540 x 960 screen (canvas scale 0.5) and helpers to build elements and press the pointer.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventDispatcher.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace qs::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.input().SetScreenSize(540, 960);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        engine.Step(1 / 60.f);
    }
    // An element with anchors at a point of its parent, positioned by its centre in canvas units.
    template <class G = Image>
    G* Element(const char* name, Vec2 pos, Vec2 size, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent ? parent : &canvas->transform());
        auto* g = go->AddComponent<G>();
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchors(Vec2(0), Vec2(0));
        rt->SetAnchoredPosition(pos);
        return g;
    }
    // Canvas point (reference units, origin lower-left) -> screen pixels.
    Vec2 Screen(Vec2 canvasPoint) const { return canvasPoint * 0.5f; }
    void Press(Vec2 canvasPoint) { Queue(PointerEvent::Type::Down, canvasPoint); }
    void Move(Vec2 canvasPoint) { Queue(PointerEvent::Type::Move, canvasPoint); }
    void Release(Vec2 canvasPoint) { Queue(PointerEvent::Type::Up, canvasPoint); }
    void Queue(PointerEvent::Type t, Vec2 canvasPoint) { engine.input().Queue({t, Screen(canvasPoint)}); }
    void Frame() { engine.Step(1 / 60.f); }
    void Tap(Vec2 p) {
        Press(p);
        Frame();
        Release(p);
        Frame();
    }

    Engine engine;
    Canvas* canvas = nullptr;
};

// Records the events that reach an element.
struct Recorder {
    std::vector<std::string> log;
    void Attach(GameObject& go, const std::string& name) {
        auto& pe = PointerEvents::Of(go);
        pe.onPointerDown.Add([this, name](const PointerEventData&) { log.push_back(name + ":down"); });
        pe.onPointerUp.Add([this, name](const PointerEventData&) { log.push_back(name + ":up"); });
        pe.onPointerClick.Add([this, name](const PointerEventData&) { log.push_back(name + ":click"); });
    }
};

}  // namespace qs::test
