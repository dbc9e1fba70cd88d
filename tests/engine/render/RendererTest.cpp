/*
 * Covers the parts that feed drawing without drawing anything: renderers and their colour
 * overrides, the registry of what is enabled, gradients, line geometry, textures and sprites.
 * Components are made under an Engine and then inspected through their getters, while gradient and
 * texture tests need no Engine. Where bad input is expected, a LogCapture is set up before the
 * call, and the test checks both the harmless result and the logged message.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Gradient.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/support/OddFiles.h"

using namespace qs;

TEST(Renderer, ColorOverrideTintsOneRendererNotTheSharedMaterial) {
    Engine e;
    auto shared = Material::Create(Color(0.5f, 0.5f, 0.5f));
    auto* a = GameObject::Create("Wall")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("Floor")->AddComponent<MeshRenderer>();
    a->material = b->material = shared;
    // Read the block, set "_Color", write it back: other entries of the block survive.
    MaterialPropertyBlock mpb;
    mpb.SetColor("_Emission", Color(1, 0, 0));
    a->SetPropertyBlock(mpb);
    // Reading fills the block with what the renderer holds, so the write below keeps "_Emission"
    // while adding "_Color".
    a->GetPropertyBlock(mpb);
    mpb.SetColor("_Color", Color(0, 1, 0));
    a->SetPropertyBlock(mpb);
    // The colour comes from the renderer's own block; the other renderer and the material they
    // share keep their grey.
    EXPECT_EQ(a->color(), Color(0, 1, 0));
    EXPECT_EQ(b->color(), Color(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(shared->color, Color(0.5f, 0.5f, 0.5f));
    MaterialPropertyBlock back;
    a->GetPropertyBlock(back);
    EXPECT_EQ(back.GetColor("_Emission"), Color(1, 0, 0));
    // A name that was not set reads as transparent black, not as an error.
    EXPECT_EQ(back.GetColor("_Missing"), Color(0, 0, 0, 0));
    a->ClearColorOverride();
    EXPECT_FALSE(a->colorOverride().has_value());
    // Without an override the colour falls back to the material's.
    EXPECT_EQ(a->color(), shared->color);
}

TEST(Renderer, RegistryListsOnlyEnabledRenderersOfActiveObjects) {
    Engine e;
    // The registry is a service of the Engine and updates itself as components change, so one
    // reference serves the whole test.
    auto& reg = e.Service<RenderRegistry>();
    GameObject* parent = GameObject::Create("Parent");
    auto* r = GameObject::Create("Child", &parent->transform())->AddComponent<MeshRenderer>();
    auto* outline = parent->AddComponent<Outline>();
    EXPECT_EQ(reg.renderers.size(), 1u);
    EXPECT_EQ(reg.outlines.size(), 1u);
    // Deactivating the parent also takes out the renderer on its child.
    parent->SetActive(false);
    EXPECT_TRUE(reg.renderers.empty());
    EXPECT_TRUE(reg.outlines.empty());
    parent->SetActive(true);
    // The parent is active again by now, so only the renderer's own switch can empty the list.
    r->SetEnabled(false);
    EXPECT_TRUE(reg.renderers.empty());
    r->SetEnabled(true);
    EXPECT_EQ(reg.renderers.size(), 1u);
    (void)outline;
    // Destroying the parent takes the child with it. After the step the registry must not list
    // either component.
    Destroy(parent);
    e.Step(1 / 60.f);
    EXPECT_TRUE(reg.renderers.empty());
    EXPECT_TRUE(reg.outlines.empty());
}

TEST(Renderer, MeshRendererBoundsFollowTheTransform) {
    Engine e;
    auto* r = GameObject::Create("Box")->AddComponent<MeshRenderer>();
    r->mesh = MeshBuilder::Box({2, 2, 2});
    r->transform().SetPosition({3, 1, 0});
    r->transform().SetLocalScale({2, 1, 1});
    // The box is given by its full size, so a side of 2 has an extent of 1. The x scale of 2
    // doubles that to 2, while y stays at 1.
    Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 3.f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 2.f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.f, 1e-5f);
}

TEST(Gradient, EvaluatesColourAndAlphaKeysSeparately) {
    Gradient g;
    // Keys are given out of order on purpose of the check: colours run red at 0, green at 0.5,
    // blue at 1, and alpha falls from 1 to 0. At 0.25 the colour is halfway from red to green
    // while alpha is 0.75. Times outside 0..1 take the nearest end.
    g.SetKeys({{Color(0, 0, 1), 1.f}, {Color(1, 0, 0), 0.f}, {Color(0, 1, 0), 0.5f}}, {{1.f, 0.f}, {0.f, 1.f}});
    struct {
        float t;
        Color want;
    } cases[] = {
        {-1.f, {1, 0, 0, 1}},
        {0.f, {1, 0, 0, 1}},
        {0.25f, {0.5f, 0.5f, 0, 0.75f}},
        {0.5f, {0, 1, 0, 0.5f}},
        {0.75f, {0, 0.5f, 0.5f, 0.25f}},
        {2.f, {0, 0, 1, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.t);
        Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-5f);
        EXPECT_NEAR(got.g, c.want.g, 1e-5f);
        EXPECT_NEAR(got.b, c.want.b, 1e-5f);
        EXPECT_NEAR(got.a, c.want.a, 1e-5f);
    }
    g.mode = Gradient::Mode::Fixed;
    EXPECT_EQ(g.Evaluate(0.25f).g, 1.f);  // held at the next key
    // A gradient without keys set is opaque white.
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color(1, 1, 1, 1));
}

TEST(LineRenderer, StripFacesTheViewerWithWidthsAndColoursAlongTheLength) {
    Engine e;
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->startWidth = 0.2f;
    line->endWidth = 0.1f;
    line->SetColors(Color(1, 0, 0), Color(0, 0, 1));
    // Three points along x, the middle one repeated (a degenerate segment), the last one far away.
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    std::vector<ColorVertex> v;
    // The line runs along x and is seen along z, so its width has to spread along y.
    line->BuildGeometry({1, 0, -10}, false, {0, 0, 1}, v);
    // The segment between the repeated points has no length and must add nothing; with it there
    // would be 18 vertices.
    ASSERT_EQ(v.size(), 12u);                                 // two segments of two triangles
    for (auto& p : v) EXPECT_NEAR(p.position.z, 0.f, 1e-5f);  // the strip lies across the view, not along it
    // At the start the strip is 0.2 wide, at the end 0.1; colours blend by distance (1 of 3 units at point 1).
    EXPECT_NEAR(std::abs(v[0].position.y - v[1].position.y), 0.2f, 1e-5f);
    // The last two vertices are the two sides of the strip at its end.
    EXPECT_NEAR(std::abs(v[10].position.y - v[11].position.y), 0.1f, 1e-5f);
    // Vertex 2 lies at point 1, a third of the way along: red is 1 - 1/3 and blue 1/3.
    EXPECT_NEAR(v[2].color.r, 2.f / 3.f, 1e-4f);
    EXPECT_NEAR(v[2].color.b, 1.f / 3.f, 1e-4f);

    // Local space: the points move with the object.
    line->useWorldSpace = false;
    line->transform().SetPosition({0, 5, 0});
    std::vector<Vec3> world;
    line->GetWorldPositions(world);
    // The repeated point is skipped only in the geometry, so index 3 is still the last point.
    EXPECT_NEAR(world[3].y, 5.f, 1e-5f);
    // Half of the larger width, 0.1, is added to the height of 5.
    EXPECT_NEAR(line->bounds().max().y, 5.1f, 1e-5f);
}

TEST(LineRenderer, OutOfRangeIndexIsLoggedAndIgnored) {
    Engine e;
    LogCapture log;
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    // Valid indices are 0 and 1. Writing to 5 must not grow the line, and reading it gives zero.
    line->SetPositionCount(2);
    line->SetPosition(5, {1, 1, 1});
    EXPECT_TRUE(log.Contains("out of range"));
    EXPECT_EQ(line->GetPosition(5), Vec3(0));
    EXPECT_EQ(line->positionCount(), 2);
}

TEST(Texture, PngRoundTripAndBadFilesAreLogged) {
    test::ScratchDir dir;
    std::string path = dir / "t.png";
    std::vector<uint8_t> px(4 * 3 * 4);
    // The 48 bytes run from 0 to 235 without wrapping, so they are all different and a swapped row
    // or channel would show.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 5);
    ASSERT_TRUE(WritePng(path, 4, 3, px));
    auto tex = Texture2D::Load(path);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->height(), 3);
    EXPECT_EQ(tex->pixels(), px);  // rows stay bottom-up through the file

    LogCapture log;
    EXPECT_EQ(Texture2D::Load(dir / "missing.png"), nullptr);
    EXPECT_EQ(Texture2D::Load(dir.Write("bad.png", "not a png")), nullptr);
    EXPECT_EQ(log.Count("could not be read"), 2);
    // A 4 x 3 image needs 48 bytes; a buffer of 5 is refused.
    EXPECT_FALSE(WritePng(path, 4, 3, std::vector<uint8_t>(5)));
}

// Whatever stands at the path, or however large an image a small file declares, nothing hangs or fills memory.
TEST(Texture, AnImageThatIsNotABoundedRegularFileOrTooLargeGivesNoTexture) {
    test::ScratchDir dir;
    std::vector<test::OddFile> cases(std::begin(test::OddFiles), std::end(test::OddFiles));
    cases.push_back({"a huge declared image", "not an image of at most 8192 pixels a side"});
    for (const test::OddFile& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name doubles as its file name.
        const std::string path = dir / c.name;
        if (std::string(c.name) == "a huge declared image") {
            // A PNG header alone, declaring 100000 x 100000 pixels (40 GB decoded).
            const unsigned char header[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0,
                                            13,   'I',  'H', 'D', 'R',  0,    1,    0x86, 0xA0, 0, 1,
                                            0x86, 0xA0, 8,   6,   0,    0,    0,    0,    0,    0, 0};
            // The temporary stream closes at the end of this statement, so the file is complete
            // before it is loaded.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
        } else {
            ASSERT_TRUE(test::MakeOddFile(c, path, Texture2D::MaxImageFileSize));
        }
        // A new capture for each case, so a message from an earlier one cannot satisfy the check.
        LogCapture log;
        EXPECT_EQ(Texture2D::Load(path), nullptr);
        EXPECT_TRUE(log.Contains(c.error)) << (log.entries().empty() ? "" : log.entries()[0].message);
    }
}

TEST(Texture, SpriteUvRectIsTheRectangleInTextureUnits) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    auto s = Sprite::Create(tex);
    // In pixels of the 200 x 100 texture: 50 / 200 and 25 / 100 give the corner, 100 / 200 and 50
    // / 100 the size.
    s->rect = {50, 25, 100, 50};
    EXPECT_EQ(s->uvRect(), Rect(0.25f, 0.25f, 0.5f, 0.5f));
    auto ring = Sprites::Ring();
    ASSERT_TRUE(ring->texture);
    // The sprite holds its texture by a more general type, and the pixels are reached through
    // Texture2D.
    auto* t2 = static_cast<Texture2D*>(ring->texture.get());
    // The ring is opaque on its band and clear in its middle and corners.
    auto alphaAt = [&](int x, int y) { return t2->pixels()[(size_t(y) * 256 + size_t(x)) * 4 + 3]; };
    EXPECT_EQ(alphaAt(128, 128), 0);
    EXPECT_EQ(alphaAt(0, 0), 0);
    // Four pixels in from the edge, at the middle column, lies on the band.
    EXPECT_EQ(alphaAt(128, 4), 255);
}
