// Framing a model from its bounds: an orthographic view holds the box in any turn, a perspective camera stands as
// far as the box's larger side asks, and the bounds of a turned model are those of the straight one.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Geometry.h"
#include "engine/render/ModelFraming.h"
#include "engine/render/Renderer.h"

namespace qs {
namespace {

TEST(ModelFraming, AnOrthographicViewHoldsTheBoxInEveryTurn) {
    struct Case {
        Vec3 extents;
        float aspect;
    } cases[] = {{{0.3f, 0.3f, 0.3f}, 1.f}, {{0.05f, 0.1f, 0.6f}, 1.f}, {{0.5f, 0.9f, 0.2f}, 0.5f}, {{1, 1, 1}, 2.f}};
    for (const Case& c : cases) {
        const Bounds box{Vec3(0), c.extents};
        const float half = ModelFraming::OrthographicSize(box, c.aspect, 1.f);
        // Every corner in every turn lies within the sphere through the corners: inside the narrower half-view.
        EXPECT_NEAR(half * std::min(1.f, c.aspect), glm::length(c.extents), 1e-5f);
        EXPECT_NEAR(ModelFraming::OrthographicSize(box, c.aspect, 1.2f), half * 1.2f, 1e-5f);
    }
}

TEST(ModelFraming, APerspectiveCameraHoldsTheFrontOfTheBox) {
    Engine engine;
    engine.input().SetScreenSize(512, 640);
    GameObject* eye = GameObject::Create("Eye");
    Camera* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 30.f;
    for (Vec3 extents : {Vec3(0.3f, 0.9f, 0.2f), Vec3(1.4f, 0.9f, 0.5f), Vec3(0.2f, 0.2f, 0.2f)}) {
        SCOPED_TRACE(extents.x);
        const Bounds box{Vec3(2, -50, 1), extents};
        ModelFraming::FramePerspective(*camera, box, Vec3(0, 0.3f, 1), 1.1f);
        float reach = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p = box.center + extents * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const Vec3 v = camera->WorldToViewportPoint(p);
            EXPECT_GT(v.z, 0.f);
            EXPECT_GE(v.x, 0.f);
            EXPECT_LE(v.x, 1.f);
            EXPECT_GE(v.y, 0.f);
            EXPECT_LE(v.y, 1.f);
            reach = std::max({reach, std::abs(v.x - 0.5f), std::abs(v.y - 0.5f)});
        }
        EXPECT_GT(reach, 0.3f) << "and fills the view";
        const Vec3 toBox = glm::normalize(box.center - camera->transform().position());
        EXPECT_NEAR(glm::dot(toBox, camera->transform().forward()), 1.f, 1e-4f) << "looking at the centre";
    }
}

TEST(ModelFraming, LocalBoundsDoNotGrowWhenTheModelTurns) {
    Engine engine;
    GameObject* root = GameObject::Create("Model");
    GameObject* part = GameObject::Create("Part", &root->transform());
    part->transform().SetLocalPosition({0, 0, 0.4f});
    part->AddComponent<MeshRenderer>()->mesh = MeshBuilder::Box({0.1f, 0.1f, 1.f});
    const std::optional<Bounds> straight = ModelFraming::LocalBounds(*root);
    ASSERT_TRUE(straight);
    EXPECT_NEAR(straight->center.z, 0.4f, 1e-4f);
    EXPECT_NEAR(straight->extents.z, 0.5f, 1e-4f);
    root->transform().SetRotation(Math::Euler(-30.f, 70.f, 0.f));
    const std::optional<Bounds> turned = ModelFraming::LocalBounds(*root);
    ASSERT_TRUE(turned);
    EXPECT_NEAR(glm::length(turned->extents - straight->extents), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(turned->center - straight->center), 0.f, 1e-4f);
    // Nothing drawn: no bounds.
    EXPECT_FALSE(ModelFraming::LocalBounds(*GameObject::Create("Empty")));
}

}  // namespace
}  // namespace qs
