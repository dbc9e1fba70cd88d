/*
 * Loads the furniture catalogue, checks it and answers lookups in it. Categories are read before
 * items, because an item's number must name a listed category and its template is built at that
 * category's spot. The finished data is kept in one place, its templates are registered by name,
 * and icons are drawn when first asked for and cached by ID. Pointers handed out by Get and
 * FindCategory point into the kept data and go stale when Provide or Reset replaces it.
 */
#include "game/room/RoomItemData.h"

#include <algorithm>
#include "engine/compat/CharConv.h"
#include <map>
#include <optional>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "game/data/StageBackgroundMeshes.h"
#include "game/room/RoomArt.h"
#include "game/room/RoomItem.h"

namespace qs {

namespace {

constexpr int IconSize = 192;
constexpr int32_t MaxPrice = 1'000'000;

// One material is shared by the models built here, so a change to it shows on all of them.
MaterialPtr FurnitureMaterial() {
    static const MaterialPtr m = Material::Create(Color(1, 1, 1, 1), "RoomItem");
    return m;
}

// The model's object tree: the root (named as the template, carrying RoomItem) at the category's spot, the merged
// mesh on a child.
Template MakeTemplate(const std::string& id, const std::vector<PrimitivePartData>& model, Vec3 spot) {
    // The mesh is made once, here, and shared by the instances the template builds.
    const MeshPtr mesh = StageBackgroundMeshes::Model(model);
    return Template(id, [id, mesh, spot](Transform* parent) {
        GameObject* root = GameObject::Create(id, parent);
        root->transform().SetLocalPosition(spot);
        GameObject* body = GameObject::Create("model", &root->transform());
        auto* r = body->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material = FurnitureMaterial();
        root->AddComponent<RoomItem>();
        return root;
    });
}

// The model's picture, drawn from a copy built out of sight.
std::shared_ptr<Texture2D> DrawIcon(const std::vector<PrimitivePartData>& model, float pitch) {
    // Stands in as the engine for the objects below when none is current. Declared first, it
    // outlives the stage.
    std::optional<Engine> local;
    if (!Engine::TryCurrent()) local.emplace();
    // Built under an inactive object, so nothing registers to be drawn.
    GameObject* stage = GameObject::Create("RoomItemIconStage");
    stage->SetActive(false);
    GameObject* body = GameObject::Create("model", &stage->transform());
    body->AddComponent<MeshRenderer>()->mesh = StageBackgroundMeshes::Model(model);
    std::shared_ptr<Texture2D> picture = RoomArt::DrawModel(*body, pitch, IconSize);
    Destroy(stage);
    return picture;
}

// No value means not loaded yet. An empty catalogue is a value, so a failed load is not tried
// again until Reset.
std::optional<RoomItemMasterData>& Kept() {
    static std::optional<RoomItemMasterData> kept;
    return kept;
}

// Keyed by item ID alone, so it has to be emptied when the catalogue changes, or an old picture
// would stand for a new model.
std::map<std::string, SpritePtr, std::less<>>& IconCache() {
    static std::map<std::string, SpritePtr, std::less<>> cache;
    return cache;
}

void RegisterTemplates(const RoomItemMasterData& data) {
    for (const RoomItemData& item : data.items)
        if (item.Template) {
            // The builder captures its own copy, since the catalogue is moved into Kept after
            // registration.
            Template t = item.Template;
            Template::Register(t.name(), [t](Transform* parent) { return t.Build(parent); });
        }
}

// One entry of "items" as written.
struct ItemRecord {
    std::string Template;
    int32_t Price = 0;
    std::vector<PrimitivePartData> Model;
};

bool ReadAsset(JsonReader& r, ItemRecord& out) {
    r.Required("Template", out.Template);
    r.OptionalWithin("Price", out.Price, -1, MaxPrice);
    r.ListOf("Model", out.Model, RoomItemMaster::MaxModelParts, true);
    return r.ok();
}

}  // namespace

// "Room_08_01" loses its prefix to give "08_01", is cut at the next "_" to "08" and parsed to 8. A
// part with stray characters such as "8x", an empty part or an overflowing number gives 0. A
// negative number is returned as it is; ReadAsset rejects it.
int32_t RoomItemData::CategoryOf(std::string_view id) {
    const size_t first = id.find('_');
    if (first == std::string_view::npos) return 0;
    std::string_view rest = id.substr(first + 1);
    rest = rest.substr(0, rest.find('_'));
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || end != rest.data() + rest.size() || rest.empty()) return 0;
    return value;
}

SpritePtr RoomItemData::Icon() const {
    const std::string id = ID();
    auto it = IconCache().find(id);
    if (it != IconCache().end()) return it->second;
    const RoomCategoryData* category = RoomItemMaster::FindCategory(Category());
    SpritePtr sprite = Sprite::Create(DrawIcon(Model, category ? category->IconPitch : 14.f), "RoomItemIcon/" + id);
    IconCache().emplace(id, sprite);
    return sprite;
}

bool ReadAsset(JsonReader& r, RoomCategoryData& out) {
    r.Required("Category", out.Category);
    r.Optional("Name", out.Name);
    r.OptionalWithin("Spot", out.Spot, Vec3(-50.f), Vec3(50.f));
    r.OptionalWithin("IconPitch", out.IconPitch, -80.f, 80.f);
    return r.ok();
}

bool ReadAsset(JsonReader& r, RoomItemMasterData& out) {
    if (!r.ListOf("categories", out.categories, RoomItemMaster::MaxCategories, true)) return false;
    // Category i + 1 is the i-th button of the dialog, so the numbers run 1, 2, 3 ... in order.
    for (size_t i = 0; i < out.categories.size(); ++i)
        if (out.categories[i].Category != int32_t(i + 1))
            return r.FailAt("categories[" + std::to_string(i) + "].Category", Json(out.categories[i].Category),
                            "expected " + std::to_string(i + 1));
    std::vector<ItemRecord> records;
    if (!r.ListOf("items", records, RoomItemMaster::MaxItems, true)) return false;
    std::set<std::string> seen;
    // Goes on after a bad entry, so one load reports the bad items together, each by its first
    // failed check.
    for (size_t i = 0; i < records.size(); ++i) {
        ItemRecord& record = records[i];
        const std::string field = "items[" + std::to_string(i) + "].Template";
        const int32_t category = RoomItemData::CategoryOf(record.Template);
        if (!Resources::IsPlainName(record.Template)) {
            r.FailAt(field, Json(record.Template), "expected a plain name like \"Room_08_01\"");
        } else if (category < 1 || size_t(category) > out.categories.size()) {
            r.FailAt(field, Json(record.Template),
                     "expected a category number of 1 to " + std::to_string(out.categories.size()) +
                         " as the second \"_\"-separated part");
        } else if (!seen.insert(record.Template).second) {
            r.FailAt(field, Json(record.Template), "listed twice");
        } else {
            RoomItemData data;
            // The template is made before the record's model is moved away. The category was
            // checked to lie between 1 and the list's size, so category - 1 is a valid index.
            data.Template = MakeTemplate(record.Template, record.Model, out.categories[size_t(category - 1)].Spot);
            data.Price = record.Price;
            data.Model = std::move(record.Model);
            out.items.push_back(std::move(data));
        }
    }
    return r.ok();
}

const RoomItemMasterData& RoomItemMaster::Instance() {
    if (!Kept()) {
        RoomItemMasterData data;
        std::vector<std::string> errors;
        if (!Resources::LoadInto(ResourceName, data, errors)) {
            Debug::LogErrors(errors);
            // One error discards the parts that did load, so callers see a whole catalogue or an
            // empty one.
            data = {};
        }
        RegisterTemplates(data);
        Kept() = std::move(data);
    }
    return *Kept();
}

std::vector<const RoomItemData*> RoomItemMaster::Get(int32_t category) {
    std::vector<const RoomItemData*> out;
    for (const RoomItemData& item : Instance().items)
        if (item.Category() == category) out.push_back(&item);
    // Prices 300, 0, 100 and -1 come out as -1, 0, 100, 300.
    std::stable_sort(out.begin(), out.end(),
                     [](const RoomItemData* a, const RoomItemData* b) { return a->Price < b->Price; });
    return out;
}

const RoomItemData* RoomItemMaster::Get(std::string_view id) {
    for (const RoomItemData& item : Instance().items)
        if (item.Template && item.Template.name() == id) return &item;
    return nullptr;
}

const RoomCategoryData* RoomItemMaster::FindCategory(int32_t category) {
    for (const RoomCategoryData& c : Instance().categories)
        if (c.Category == category) return &c;
    return nullptr;
}

// The data skips the checks of ReadAsset, so the caller has to number the categories 1, 2, 3 in
// order for the dialog's buttons to match them.
void RoomItemMaster::Provide(RoomItemMasterData data) {
    IconCache().clear();
    RegisterTemplates(data);
    Kept() = std::move(data);
}

// The next Instance call reads the asset again. Templates already registered stay registered.
void RoomItemMaster::Reset() {
    IconCache().clear();
    Kept().reset();
}

}  // namespace qs
