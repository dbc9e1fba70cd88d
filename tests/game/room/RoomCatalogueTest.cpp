// The furniture catalogue: the shipped content, the category read from an ID, the order of a category's items,
// what a broken asset is told, and the pictures drawn from the models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "game/room/RoomItem.h"
#include "game/room/RoomItemData.h"
#include "tests/engine/resources/FieldBounds.h"

namespace qs {
namespace {

// Checks the furniture catalogue from two sides: JSON text built here goes through the reader, and
// the shipped catalogue is asked for its items, models and icons. Item and Catalogue write the
// text, and Read turns it into data or into a list of errors. Data that was read answers the
// lookups only once it is handed to RoomItemMaster::Provide. That master is shared by the whole
// process, so TearDown resets it after each test of the fixture; otherwise a small catalogue
// provided here could still answer in the next test.
class RoomCatalogueTest : public ::testing::Test {
protected:
    void TearDown() override { RoomItemMaster::Reset(); }
    static bool Read(const std::string& text, RoomItemMasterData& out, std::vector<std::string>& errors) {
        return ReadJsonText(text, "RoomItemMaster.json", out, errors);
    }
    Engine engine;
};

// One item as JSON, with a single box for a model. The ID is pasted in without escaping, so it
// must not hold quotes or backslashes.
std::string Item(const std::string& id, int price) {
    return R"({"Template": ")" + id + R"(", "Price": )" + std::to_string(price) +
           R"(, "Model": [{"Primitive": "Box", "Scale": [1, 0.5, 0.4], "Color": "#ff8a5c"}]})";
}

// A whole catalogue as JSON. The categories count from 1 because the reader expects each number to
// match its place in the list; Catalogue(2, ...) gives category 1 the spot [1, 0, 1] and category
// 2 the spot [2, 0, 1]. The item texts are joined unchanged, so a broken one reaches the reader as
// it is.
std::string Catalogue(int categories, const std::vector<std::string>& items) {
    std::string text = R"({"categories": [)";
    for (int c = 1; c <= categories; ++c)
        text += (c > 1 ? "," : "") + std::string(R"({"Category": )") + std::to_string(c) +
                R"(, "Name": "C", "Spot": [)" + std::to_string(c) + ", 0, 1]}";
    text += R"(], "items": [)";
    for (size_t i = 0; i < items.size(); ++i) text += (i ? "," : "") + items[i];
    return text + "]}";
}

// The second part must be a number as a whole: "8a" gives 0, not 8. A leading zero is harmless
// ("08" is 8), the part may be the last one ("Room_3"), and a minus sign is read, so "-1" comes
// back as -1 and not as the 0 that stands for no number.
TEST(RoomItemCategory, IsTheSecondPartOfTheIdAsADecimalNumber) {
    const struct {
        const char* id;
        int category;
    } cases[] = {
        {"Room_08_01", 8}, {"Room_10_02", 10}, {"Room_3", 3},    {"A_12_x_y", 12},  {"Room", 0},
        {"", 0},           {"Room__01", 0},    {"Room_x_01", 0}, {"Room_8a_01", 0}, {"Room_-1_01", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(RoomItemData::CategoryOf(c.id), c.category) << '"' << c.id << '"';
    RoomItemData none;
    EXPECT_EQ(none.ID(), "");
    EXPECT_EQ(none.Category(), 0);
    EXPECT_FALSE(none.isPermanent());
}

TEST_F(RoomCatalogueTest, ShippedCatalogueFurnishesEveryCategoryWithCoinAndVideoItems) {
    const RoomItemMasterData& data = RoomItemMaster::Instance();
    ASSERT_GE(data.categories.size(), 10u);
    int coinItems = 0, videoItems = 0;
    for (const RoomCategoryData& c : data.categories) {
        SCOPED_TRACE(c.Name);
        const std::vector<const RoomItemData*> items = RoomItemMaster::Get(c.Category);
        EXPECT_GE(items.size(), 3u) << "several items per category";
        for (const RoomItemData* item : items) {
            EXPECT_EQ(item->Category(), c.Category);
            // Compares addresses: the list of a category and the lookup by ID must hand out the
            // same object, not equal copies.
            EXPECT_EQ(RoomItemMaster::Get(item->ID()), item);
            (item->isRewardable() ? videoItems : coinItems)++;
        }
    }
    EXPECT_GE(coinItems, 10);
    EXPECT_GE(videoItems, 10);
    // The permanent categories' defaults, which a new save has placed.
    for (const char* id : {"Room_08_01", "Room_10_01"}) {
        const RoomItemData* item = RoomItemMaster::Get(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->isPermanent());
    }
    EXPECT_EQ(RoomItemMaster::Get("Room_99_01"), nullptr);
}

TEST_F(RoomCatalogueTest, EveryItemBuildsItsModelAtItsSpotAndHasAPictureOfIt) {
    for (const RoomItemData& item : RoomItemMaster::Instance().items) {
        SCOPED_TRACE(item.ID());
        GameObject* model = Instantiate(item.Template);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name, item.ID());
        EXPECT_NE(model->GetComponent<RoomItem>(), nullptr);
        EXPECT_EQ(model->transform().position(), RoomItemMaster::FindCategory(item.Category())->Spot);
        MeshRenderer* body = model->GetComponentInChildren<MeshRenderer>();
        ASSERT_NE(body, nullptr);
        EXPECT_GT(body->mesh->indices.size(), 0u);
        Destroy(model);
        // The picture shows the model: a good share of it is covered, and not all of it.
        SpritePtr icon = item.Icon();
        ASSERT_TRUE(icon);
        auto* texture = static_cast<Texture2D*>(icon->texture.get());
        int covered = 0;
        const std::vector<uint8_t>& px = texture->pixels();
        // Walks the fourth byte of each pixel, its alpha, and counts those more than half opaque.
        // In a picture of 10000 pixels more than 500 and fewer than 9500 must count, which rules
        // out both an empty and a completely filled picture.
        for (size_t i = 3; i < px.size(); i += 4) covered += px[i] > 128;
        const float share = float(covered) / float(px.size() / 4);
        EXPECT_GT(share, 0.05f);
        EXPECT_LT(share, 0.95f);
        EXPECT_EQ(item.Icon(), icon) << "drawn once";
    }
    engine.Step(1 / 60.f);
}

// Video items (0 or less) first, then by price; equal prices keep the catalogue's order.
TEST_F(RoomCatalogueTest, ACategoryListsItsItemsCheapestFirstInAStableOrder) {
    RoomItemMasterData data;
    std::vector<std::string> errors;
    ASSERT_TRUE(Read(
        Catalogue(3, {Item("Room_02_01", 500), Item("Room_02_02", 0), Item("Room_01_01", 50), Item("Room_02_03", -1),
                      Item("Room_02_04", 500), Item("Room_02_05", 100), Item("Room_02_06", 0)}),
        data, errors))
        << (errors.empty() ? "" : errors.front());
    // From here the lookups answer from the data above. Category 2 sorts to -1, 0, 0, 100, 500,
    // 500: Room_02_02 stays ahead of Room_02_06 and Room_02_01 ahead of Room_02_04, as in the
    // text, and Room_01_01 is left out.
    RoomItemMaster::Provide(std::move(data));
    std::vector<std::string> ids;
    for (const RoomItemData* item : RoomItemMaster::Get(2)) ids.push_back(item->ID());
    EXPECT_EQ(ids, (std::vector<std::string>{"Room_02_03", "Room_02_02", "Room_02_06", "Room_02_05", "Room_02_01",
                                             "Room_02_04"}));
    // Category 3 exists without items and category 0 does not exist; both give an empty list.
    EXPECT_TRUE(RoomItemMaster::Get(3).empty());
    EXPECT_TRUE(RoomItemMaster::Get(0).empty());
}

TEST_F(RoomCatalogueTest, ABrokenCatalogueNamesTheFieldAndTheValue) {
    const struct {
        const char* name;
        std::string text;
        const char* message;  // part of the first error
    } cases[] = {
        {"no category number", Catalogue(2, {Item("Room", 0)}), R"(items[0].Template": bad value "Room")"},
        {"category beyond the list", Catalogue(2, {Item("Room_03_01", 0)}), "category number of 1 to 2"},
        {"category 0", Catalogue(2, {Item("Room_00_01", 0)}), "category number of 1 to 2"},
        {"a name that reaches out", Catalogue(2, {Item("../Room_01_01", 0)}), "plain name"},
        {"twice", Catalogue(2, {Item("Room_01_01", 0), Item("Room_01_01", 5)}), R"(items[1].Template)"},
        {"price out of bounds", Catalogue(2, {Item("Room_01_01", 5'000'000)}), "items[0].Price"},
        {"categories out of order", R"({"categories": [{"Category": 2}], "items": []})",
         R"(categories[0].Category": bad value 2 (expected 1))"},
        {"no items", R"({"categories": []})", "items\" (missing)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoomItemMasterData data;
        std::vector<std::string> errors;
        EXPECT_FALSE(Read(c.text, data, errors));
        ASSERT_FALSE(errors.empty());
        // Only the first error is compared, so a case still passes if the reader goes on to report
        // more.
        EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find("RoomItemMaster.json"), std::string::npos);
    }
}

TEST(RoomCatalogueBounds, PricesPlacesAndListsAreBounded) {
    using FieldBounds::Row;
    // A row gives the JSON path of a field with its lowest and highest accepted value, or the
    // bounds of a list's length. The price starts at -1 because values of 0 or less mark video
    // items.
    FieldBounds::ExpectBounded(
        FieldBounds::ReaderOf<RoomItemMasterData>("RoomItemMaster.json"), FieldBounds::Shipped("RoomItemMaster"),
        {{"/items/0/Price", -1, 1000000, Row::Whole},
         {"/items/0/Model", 0, RoomItemMaster::MaxModelParts, Row::List},
         {"/items/0/Model/0/Position/0", -PrimitivePartData::MaxReach, PrimitivePartData::MaxReach, Row::Component},
         {"/items", 0, RoomItemMaster::MaxItems, Row::ListOfDistinct},
         {"/categories/0/Spot/2", -50, 50, Row::Component},
         {"/categories/0/IconPitch", -80, 80},
         {"/categories", 0, RoomItemMaster::MaxCategories, Row::ListOfDistinct}});
}

}  // namespace
}  // namespace qs
