/*
 * Loads background set pieces through StageBackgroundLoader and checks the tints, the camera
 * colour and the fog that result. Most tests use a small master written by the fixture, with one
 * shape and one colour, so that any other enumeration value is a miss. A replaced set piece lives
 * on until the end of the frame, which is why the tests step the engine before expecting it to be
 * gone. The last test runs the shipped content through every pairing of shape and colour.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/common/TagName.h"
#include "game/core/StageBackgroundLoader.h"
#include "tests/game/core/ContentFixture.h"

namespace qs {
namespace {

// The names probe exact matching: "floor", "FLOOR" and "Floor " with a trailing space are not
// floors. Of the seven parts two therefore take the floor tint and five the wall tint. Index 0 is
// the only entry in both lists.
constexpr const char* kMaster = R"({
  "Shapes": [
    {"Template": "TestPiece_Mixed", "Parts": [
      {"Name": "Floor", "Primitive": "Box"}, {"Name": "Floor", "Primitive": "Prism"},
      {"Name": "floor", "Primitive": "Box"}, {"Name": "FLOOR", "Primitive": "Sphere"},
      {"Name": "Floor ", "Primitive": "Box"}, {"Name": "Wall", "Primitive": "Cylinder"},
      {"Name": "Pillar", "Primitive": "Box"}]}
  ],
  "Colors": [
    {"Wall": "#ff0000", "Floor": "#00ff00", "Camera": "#0000ff", "Fog": "#ffff00"}
  ]
})";

class StageBackgroundLoaderTest : public ContentFixture {
protected:
    // The master has to be on disk before the first Load reads it. The test never hands the camera
    // to the loader, so the tagged main camera must be in the scene by then as well.
    void SetUp() override {
        ContentFixture::SetUp();
        Write("BackgroundMaster", kMaster);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = TagName::MainCamera;
        camera = cam->AddComponent<Camera>();
        loader = GameObject::Create("Stage")->AddComponent<StageBackgroundLoader>();
    }
    std::vector<Renderer*> Renderers() const {
        std::vector<Renderer*> out;
        loader->bg()->GetComponentsInChildren(out);
        return out;
    }
    // As a member the engine is built before SetUp runs, so the objects created there already have
    // a world to live in.
    Engine e;
    Camera* camera = nullptr;
    StageBackgroundLoader* loader = nullptr;
};

TEST_F(StageBackgroundLoaderTest, FloorsTakeTheFloorTintAndEverythingElseTheWallTint) {
    loader->Load(BackgroundShape::Rectangle, BackgroundColor::A);
    ASSERT_NE(loader->bg(), nullptr);
    EXPECT_EQ(loader->bg()->transform().parent(), &loader->transform());
    int floors = 0, walls = 0;
    for (Renderer* r : Renderers()) {
        // The tint belongs to the renderer and the material stays white. Writing it into the
        // shared material would recolour everything else that uses that material.
        const bool floor = r->gameObject().name == "Floor";
        EXPECT_EQ(r->color(), floor ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1)) << "'" << r->gameObject().name << "'";
        EXPECT_EQ(r->material->color, Color(1, 1, 1, 1)) << "the shared material stays as it is";
        (floor ? floors : walls)++;
    }
    EXPECT_EQ(floors, 2);
    EXPECT_EQ(walls, 5);
    EXPECT_EQ(camera->backgroundColor, Color(0, 0, 1, 1));
    EXPECT_EQ(RenderSettings::Current().fog.color, Color(1, 1, 0, 1));
}

TEST_F(StageBackgroundLoaderTest, LoadingAgainReplacesTheSetPieceWithAFreshOne) {
    loader->Load(BackgroundShape::Rectangle, BackgroundColor::A);
    // The Ref turns false once the object is destroyed, which a plain pointer could not show.
    Ref<GameObject> first = RefOf(loader->bg());
    loader->Load(BackgroundShape::Rectangle, BackgroundColor::A);
    ASSERT_NE(loader->bg(), nullptr);
    // The old set piece still exists at this point, so the new one cannot have been given its
    // address and the comparison is meaningful.
    EXPECT_NE(loader->bg(), first.get());
    e.Step(1 / 60.f);
    EXPECT_FALSE(first) << "the old one is gone at the end of the frame";
    EXPECT_EQ(loader->transform().childCount(), 1);
}

TEST_F(StageBackgroundLoaderTest, UnknownShapesAndColoursAreLoggedAndLeaveNoSetPiece) {
    LogCapture log;
    loader->Load(BackgroundShape::Triangle, BackgroundColor::A);
    EXPECT_EQ(loader->bg(), nullptr);
    EXPECT_TRUE(log.Contains("Background shape [Triangle] not found"));
    // Taken after the failed shape load, so the comparison below covers only the load with the
    // unknown colour.
    const Color before = camera->backgroundColor;
    loader->Load(BackgroundShape::Rectangle, BackgroundColor::HardBonus);
    ASSERT_NE(loader->bg(), nullptr) << "the set piece goes up untinted";
    EXPECT_TRUE(log.Contains("Background color [HardBonus] not found"));
    EXPECT_EQ(camera->backgroundColor, before);
}

// Does without the fixture, so it sets the content directory itself and drops any master kept from
// an earlier test; otherwise the lookups could still answer from that test's JSON. With 5 shapes
// and 7 colours it makes 35 loads.
TEST(StageBackgroundShipped, EveryShapeBuildsWithAFloorAndEveryColourApplies) {
    Resources::SetContentDir(std::string(QS_SOURCE_DIR) + "/content");
    BackgroundMaster::Reset();
    Engine e;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = TagName::MainCamera;
    auto* camera = cam->AddComponent<Camera>();
    auto* loader = GameObject::Create("Stage")->AddComponent<StageBackgroundLoader>();
    for (auto& [shapeName, shape] : BackgroundShapeNames()) {
        for (auto& [colorName, color] : BackgroundColorNames()) {
            // A fresh capture for each pairing, so a message is blamed on the shape and colour
            // that caused it.
            LogCapture log;
            loader->Load(shape, color);
            ASSERT_NE(loader->bg(), nullptr) << shapeName;
            EXPECT_TRUE(log.entries().empty()) << shapeName << " " << colorName;
            const BackgroundColorData* data = BackgroundColorExtensions::GetColorData(color);
            ASSERT_NE(data, nullptr);
            int floors = 0;
            std::vector<Renderer*> renderers;
            // No frame passes between the loads, so replaced set pieces may still hang under the
            // loader. Searching from bg() counts the current one only.
            loader->bg()->GetComponentsInChildren(renderers);
            for (Renderer* r : renderers) {
                if (r->gameObject().name != "Floor") continue;
                ++floors;
                EXPECT_EQ(r->color(), data->Floor);
            }
            EXPECT_GE(floors, 1) << shapeName;
            EXPECT_EQ(camera->backgroundColor, data->Camera);
        }
    }
}

}  // namespace
}  // namespace qs
