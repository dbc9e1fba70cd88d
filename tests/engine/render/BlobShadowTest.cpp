#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"

using namespace qs;

namespace {

MeshRenderer* Solid(const char* name, MeshPtr mesh, const Vec3& position, const Vec3& scale = Vec3(1),
                    Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = Material::Create(Color(1, 1, 1), name);
    return r;
}

// A floor box with its top at y = 0 and edges at x = +-8, a raised round dais 0.2 high (radii 5.5 by 3) on it, a
// thin non-receiving slab (like a coin) and a translucent pane: the ground the blob has to find.
class BlobShadowGround : public ::testing::Test {
protected:
    void SetUp() override {
        Solid("Floor", MeshBuilder::Box(Vec3(1)), {0, -0.25f, 8}, {16, 0.5f, 32});
        Solid("Dais", MeshBuilder::Cylinder(0.5f, 1.f, 24), {0, 0.1f, 11.5f}, {11, 0.2f, 6});
        Solid("Coin", MeshBuilder::Box(Vec3(1)), {-4, 0.05f, 2}, {0.6f, 0.1f, 0.6f})->receiveShadows = false;
        MeshRenderer* pane = Solid("Pane", MeshBuilder::Box(Vec3(1)), {4, 0.5f, 2}, {1, 1, 1});
        pane->material = Material::Ghost(Color(1, 1, 1, 0.4f));
    }
    std::vector<Renderer*> Ground() {
        std::vector<Renderer*> ground;
        for (Renderer* r : engine.Service<RenderRegistry>().renderers)
            if (BlobShadow::IsGround(*r)) ground.push_back(r);
        return ground;
    }
    // A character-like object: origin at the feet, a body part that would be the first thing a ray from above
    // its feet meets if its own parts counted.
    BlobShadow* Character(const Vec3& feet) {
        GameObject* root = GameObject::Create("Character");
        root->transform().SetPosition(feet);
        Solid("Body", MeshBuilder::Box({0.5f, 1.8f, 0.3f}), {0, 0.9f, 0}, Vec3(1), &root->transform());
        auto* blob = root->AddComponent<BlobShadow>();
        blob->size = {0.8f, 0.6f};
        return blob;
    }
    Engine engine;
};

}  // namespace

TEST_F(BlobShadowGround, LiesOnTheHighestGroundStraightBelowTheObject) {
    struct Case {
        const char* what;
        Vec3 feet;
        std::optional<float> groundY;  // nothing: no blob
    } cases[] = {
        {"standing on the floor", {2, 0, 0}, 0.f},
        {"feet at the floor's height inside the dais: on the dais top", {0, 0, 11}, 0.2f},
        {"in the air above the dais, falling", {-1, 7, 11}, 0.2f},
        {"inside the dais' bounding box, outside its round edge", {5, 0, 14.3f}, 0.f},
        {"past the floor's edge", {9, 0, 4}, std::nullopt},
        {"over a slab that takes no shadows", {-4, 0.1f, 2}, 0.f},
        {"over a translucent pane", {4, 1.f, 2}, 0.f},
        {"beyond the floor's far end", {0, 0, 30}, std::nullopt},
    };
    for (const Case& c : cases) {
        BlobShadow* blob = Character(c.feet);
        std::optional<BlobPlacement> at = blob->Place(Ground());
        ASSERT_EQ(at.has_value(), c.groundY.has_value()) << c.what;
        if (!at) continue;
        EXPECT_NEAR(at->centre.y, *c.groundY, 1e-3f) << c.what;
        EXPECT_NEAR(at->centre.x, c.feet.x, 1e-4f) << c.what;
        EXPECT_NEAR(at->centre.z, c.feet.z, 1e-4f) << c.what;
        float above = c.feet.y - *c.groundY;
        if (above > 1.f) {
            EXPECT_LT(at->opacity, 1.f) << c.what << ": fainter high above the ground";
        } else if (above <= 0.f) {
            EXPECT_FLOAT_EQ(at->opacity, 1.f) << c.what;
        }
        EXPECT_GE(at->opacity, blob->minOpacity) << c.what;
        blob->gameObject().SetActive(false);
    }
}

TEST_F(BlobShadowGround, FittedSetPieceLiesOnTheFloorUnderItsOwnBase) {
    // A crate standing on the dais' rim: its own top is not its ground, the dais top under its base is.
    MeshRenderer* crate = Solid("Crate", MeshBuilder::Box(Vec3(1)), {0, 0.95f, 9.2f}, {1.5f, 1.5f, 1.5f});
    auto* blob = crate->gameObject().AddComponent<BlobShadow>();
    std::optional<BlobPlacement> at = blob->Place(Ground());
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(at->centre.y, 0.2f, 1e-3f);
    EXPECT_NEAR(glm::length(at->halfX), 0.75f * blob->fitMargin, 1e-3f);
    EXPECT_NEAR(glm::length(at->halfZ), 0.75f * blob->fitMargin, 1e-3f);
    // A piece with no mesh of its own has no footprint to fit.
    auto* bare = GameObject::Create("Empty")->AddComponent<BlobShadow>();
    EXPECT_FALSE(bare->Place(Ground()).has_value());
}

TEST_F(BlobShadowGround, WithAHeightTheBlobReachesAlongTheLight) {
    BlobShadow* blob = Character({2, 0, 0});
    blob->height = 1.8f;
    const Vec3 light = glm::normalize(Vec3(1, -1, 0));           // 45 degrees, travelling toward +x
    std::optional<BlobPlacement> under = blob->Place(Ground());  // straight down: no run
    std::optional<BlobPlacement> cast = blob->Place(Ground(), light);
    ASSERT_TRUE(under && cast);
    EXPECT_NEAR(under->centre.x, 2.f, 1e-4f);
    float run = 1.8f * blob->reach;  // the run over the ground at 45 degrees is the height
    EXPECT_NEAR(cast->centre.x, 2.f + run * 0.5f, 1e-3f);
    EXPECT_NEAR(cast->centre.z, 0.f, 1e-4f);
    EXPECT_NEAR(cast->halfZ.x, 0.3f + run * 0.5f, 1e-3f) << "the long axis lies along the light";
    EXPECT_NEAR(glm::length(cast->halfX), 0.4f, 1e-4f);
    EXPECT_NEAR(cast->centre.y, 0.f, 1e-4f) << "the ground is still found straight below the object";
}
