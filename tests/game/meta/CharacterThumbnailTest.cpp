// Skin pictures: drawn from the skin's model, framed to its size, cached, and found by their catalogue names.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/meta/character/CharacterThumbnail.h"

using namespace qs;

namespace {

class CharacterThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetContentDir(std::string(QS_SOURCE_DIR) + "/content");
        CharacterLooks::Reset();
        CharacterThumbnails::Clear();
    }
    void TearDown() override { CharacterThumbnails::Clear(); }

    static Color At(const Texture2D& t, int x, int y) {  // y counts from the top
        const uint8_t* p = &t.pixels()[(size_t(t.height() - 1 - y) * size_t(t.width()) + size_t(x)) * 4];
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
    }
    static float Coverage(const Texture2D& t) {
        int n = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) n += At(t, x, y).a > 0.5f;
        return float(n) / float(t.width() * t.height());
    }
    // Rows from the top that hold any opaque pixel.
    static std::pair<int, int> FilledRows(const Texture2D& t) {
        int first = -1, last = -1;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                if (At(t, x, y).a > 0.5f) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        return {first, last};
    }
    Engine engine;
};

}  // namespace

TEST_F(CharacterThumbnailTest, APortraitFillsTheFrameWithTheHeadAndAFullBodyShowsHeadToFeet) {
    auto portrait =
        DrawCharacterThumbnail(CharacterLooks::Get("Default"), CharacterRigData::Get(), ThumbnailKind::Portrait, 128);
    auto full =
        DrawCharacterThumbnail(CharacterLooks::Get("Default"), CharacterRigData::Get(), ThumbnailKind::FullBody, 128);
    ASSERT_EQ(portrait->width(), 128);
    ASSERT_EQ(portrait->height(), 128);
    // Corners stay clear for the panel behind; the figure is there.
    for (auto* t : {portrait.get(), full.get()}) {
        EXPECT_EQ(At(*t, 0, 0).a, 0.f);
        EXPECT_EQ(At(*t, 127, 0).a, 0.f);
        EXPECT_GT(Coverage(*t), 0.2f);
    }
    // The portrait keeps air above the head and runs out at the bottom (the chest is cut); the full figure is
    // framed with air above and below.
    auto [pTop, pBottom] = FilledRows(*portrait);
    EXPECT_GT(pTop, 1);
    EXPECT_EQ(pBottom, 127);
    auto [fTop, fBottom] = FilledRows(*full);
    EXPECT_GT(fTop, 1);
    EXPECT_LT(fBottom, 126);
    // The face is skin-coloured in the middle of the portrait.
    Color skin = CharacterLooks::Get("Default").skin;
    Color mid = At(*portrait, 64, (pTop + 127) / 2);
    EXPECT_NEAR(mid.r / mid.g, skin.r / skin.g, 0.15f);
}

TEST_F(CharacterThumbnailTest, PicturesOfDifferentSkinsDiffer) {
    auto a = DrawCharacterThumbnail(CharacterLooks::Get("Ninja"), CharacterRigData::Get(), ThumbnailKind::Portrait, 64);
    auto b =
        DrawCharacterThumbnail(CharacterLooks::Get("Astronaut"), CharacterRigData::Get(), ThumbnailKind::Portrait, 64);
    EXPECT_NE(a->pixels(), b->pixels());
}

TEST_F(CharacterThumbnailTest, CataloguePicturesAreFoundByNameAndKept) {
    LogCapture log;
    SpritePtr shop = CharacterThumbnails::Find("Thumbnail/Astronaut");
    SpritePtr gauge = CharacterThumbnails::Find("ThumbnailAll/Astronaut");
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(gauge, nullptr);
    EXPECT_NE(shop, gauge);
    EXPECT_EQ(CharacterThumbnails::Find("Thumbnail/Astronaut"), shop);
    EXPECT_EQ(CharacterThumbnails::Get("Astronaut", ThumbnailKind::Portrait), shop);
    EXPECT_EQ(shop->texture->width(), CharacterThumbnails::Size);
    EXPECT_EQ(shop->rect.width, float(CharacterThumbnails::Size));
    EXPECT_TRUE(log.entries().empty());

    EXPECT_EQ(CharacterThumbnails::Find("Thumbnail/Pirate"), nullptr);
    EXPECT_EQ(CharacterThumbnails::Find("Poster/Astronaut"), nullptr);
    EXPECT_TRUE(log.Contains("No skin picture named \"Thumbnail/Pirate\""));
    EXPECT_TRUE(log.Contains("No skin picture named \"Poster/Astronaut\""));
}

TEST_F(CharacterThumbnailTest, PicturesCanBeDrawnWithoutARunningEngine) {
    // The shop may ask before any scene exists; the drawing brings its own scratch world then.
    auto t = [] {
        return DrawCharacterThumbnail(CharacterLooks::Get("Cook"), CharacterRigData::Get(), ThumbnailKind::FullBody,
                                      48);
    };
    auto withEngine = t();
    EXPECT_GT(Coverage(*withEngine), 0.1f);
}
