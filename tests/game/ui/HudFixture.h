#pragma once
// A 540 x 960 portrait screen, save data in a scratch directory and the default A/B values; frames of 1/60 s.
// HudTest adds a canvas (scale 0.5: one screen pixel is two canvas units).
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "game/services/ABTestUtil.h"
#include "tests/support/ScratchSaveDir.h"

namespace qs::test {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ABTestUtil::ResetToDefaults();
        engine.input().SetScreenSize(540, 960);
    }
    void TearDown() override { ABTestUtil::ResetToDefaults(); }
    void Frame() { engine.Step(1 / 60.f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(float s) { Frames(int(s * 60.f + 0.5f)); }
    // A tap at a screen point (pixels, origin lower-left).
    void Tap(Vec2 screen) {
        engine.input().Queue({PointerEvent::Type::Down, screen});
        Frame();
        engine.input().Queue({PointerEvent::Type::Up, screen});
        Frame();
    }
    static Vec2 CentreOf(const Component& c) {
        Vec2 corners[4];
        c.GetComponent<RectTransform>()->GetScreenCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }

    ScratchSaveDir saves;
    Engine engine;
};

class HudTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        Frame();
    }

    Canvas* canvas = nullptr;
};

}  // namespace qs::test
