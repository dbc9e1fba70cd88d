/*
 * Tests the choice of weapons to offer, then the dialog that sells them. The first part calls the
 * selection with small hand-made catalogues and owned lists, needing neither a world nor a save.
 * The second part steers the real dialog through the save: the weapons left unowned decide what it
 * offers and the coin count decides what can be paid, so both are set before it opens. Taps and
 * scripted videos then drive it, and the results are read from the recorded closes and outcomes,
 * the save, and the studio's camera and model.
 */
#include "game/ui/dialogs/NewWeaponDialog.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelFraming.h"
#include "engine/render/Renderer.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveRecords.h"
#include "game/ui/dialogs/DialogStudio.h"
#include "game/ui/dialogs/NewWeaponDialogItem.h"
#include "game/ui/dialogs/NewWeaponModelLoader.h"
#include "tests/game/ui/dialogs/DialogFixture.h"
#include "tests/support/HeardSounds.h"

namespace qs::test {
namespace {

using Type = PlayerWeaponType;

// ---- Choosing the offers -------------------------------------------------------------------------------------

PlayerWeaponData Row(Type type, int price) {
    // Only the type and the price are set. A price of 0 makes the row a weapon to be had by video;
    // a price above 0 makes it one bought with coins.
    PlayerWeaponData d;
    d.Type = type;
    d.CoinPrice = price;
    return d;
}

PlayerWeaponStatusData Owning(std::vector<Type> types) {
    PlayerWeaponStatusData s;
    // Cleared first so that the record holds exactly the given types, whatever a new one starts
    // with.
    s.availables.clear();
    for (Type t : types) s.availables.emplace_back(PlayerWeaponTypeExtensions::Name(t));
    return s;
}

// The selection returns pointers to rows; turning them into types lets a result be compared by
// value with an expected list.
std::vector<Type> Types(const std::vector<const PlayerWeaponData*>& offers) {
    std::vector<Type> out;
    for (const PlayerWeaponData* w : offers) out.push_back(w->Type);
    return out;
}

TEST(NewWeaponPickup, ThreeOrFewerAreAllOfferedHighestPriceFirstInCatalogueOrderOnTies) {
    struct Case {
        const char* what;
        std::vector<PlayerWeaponData> catalogue;
        std::vector<Type> owned;
        std::vector<Type> expected;
    } cases[] = {
        {"everything owned", {Row(Type::Gun, 0), Row(Type::RPG, 0)}, {Type::Gun, Type::RPG}, {}},
        {"one video weapon", {Row(Type::Gun, 0), Row(Type::RPG, 0)}, {Type::Gun}, {Type::RPG}},
        {"video weapon last",
         {Row(Type::Gun, 0), Row(Type::Katana, 0), Row(Type::Kunai, 300)},
         {Type::Gun},
         {Type::Kunai, Type::Katana}},
        {"highest price first",
         {Row(Type::Gun, 0), Row(Type::Machinegun, 1500), Row(Type::Katana, 0), Row(Type::EnergyBlast, 5000)},
         {Type::Gun},
         {Type::EnergyBlast, Type::Machinegun, Type::Katana}},
        {"equal prices keep catalogue order",
         {Row(Type::Gun, 0), Row(Type::Kunai, 800), Row(Type::RPG, 800), Row(Type::Katana, 800)},
         {Type::Gun},
         {Type::Kunai, Type::RPG, Type::Katana}},
    };
    // In the third case Gun is owned, leaving Katana at 0 and Kunai at 300. Kunai comes first
    // although Katana stands earlier in the catalogue, so price outranks position. In the last
    // case three prices of 800 tie, and position decides.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Types(NewWeaponDialog::Pickup(c.catalogue, Owning(c.owned))), c.expected);
    }
}

TEST(NewWeaponPickup, FourOrMoreMixPricedAndVideoWeaponsByTheRules) {
    // With only Gun owned, five rows of this table remain. EnergyBlast at 5000 is the dearest and
    // Machinegun at 1500 the cheapest priced one, so these two are fixed and the third offer is
    // RPG or Katana. Kunai at 3000 lies between them and is not offered.
    const std::vector<PlayerWeaponData> mixed = {Row(Type::Gun, 0),           Row(Type::RPG, 0),
                                                 Row(Type::Machinegun, 1500), Row(Type::Katana, 0),
                                                 Row(Type::Kunai, 3000),      Row(Type::EnergyBlast, 5000)};
    const std::vector<PlayerWeaponData> videoOnly = {Row(Type::Gun, 0), Row(Type::RPG, 0), Row(Type::Katana, 0),
                                                     Row(Type::EnergyBlast, 0)};
    const std::vector<PlayerWeaponData> pricedOnly = {Row(Type::Gun, 0), Row(Type::RPG, 500),
                                                      Row(Type::Machinegun, 1500), Row(Type::Kunai, 3000),
                                                      Row(Type::EnergyBlast, 5000)};
    struct Case {
        const char* what;
        // A reference, so the tables above must outlive the cases; two of the cases share the
        // mixed one.
        const std::vector<PlayerWeaponData>& catalogue;
        std::vector<Type> owned;
        // The first entries the rules fix, then the pool the rest are drawn from, without repeats.
        std::vector<Type> fixed;
        std::set<Type> pool;
    } cases[] = {
        {"all priced: three at random",
         pricedOnly,
         {Type::Gun},
         {},
         {Type::RPG, Type::Machinegun, Type::Kunai, Type::EnergyBlast}},
        {"one priced: it, then two video weapons",
         mixed,
         {Type::Kunai, Type::EnergyBlast},
         {Type::Machinegun},
         {Type::Gun, Type::RPG, Type::Katana}},
        {"the dearest, the cheapest, one video weapon",
         mixed,
         {Type::Gun},
         {Type::EnergyBlast, Type::Machinegun},
         {Type::RPG, Type::Katana}},
        {"none priced: three video weapons at random",
         videoOnly,
         {},
         {},
         {Type::Gun, Type::RPG, Type::Katana, Type::EnergyBlast}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<std::vector<Type>> seen;
        // Fixed seeds make each pick repeatable, so a failure comes back on the next run, while
        // forty of them give the random part room to differ.
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            Random::Global().Seed(seed);
            const std::vector<Type> got = Types(NewWeaponDialog::Pickup(c.catalogue, Owning(c.owned)));
            ASSERT_EQ(got.size(), 3u);
            EXPECT_TRUE(std::equal(c.fixed.begin(), c.fixed.end(), got.begin()));
            // The part after the fixed entries goes into a set, which swallows repeats. With two
            // fixed entries it must hold one weapon, with none it must hold three.
            const std::set<Type> rest(got.begin() + long(c.fixed.size()), got.end());
            EXPECT_EQ(rest.size(), 3 - c.fixed.size()) << "no weapon twice";
            // This also catches a fixed weapon offered a second time, because no pool contains its
            // own case's fixed weapons.
            for (Type t : rest) EXPECT_TRUE(c.pool.count(t)) << PlayerWeaponTypeExtensions::Name(t);
            seen.insert(got);
        }
        // The smallest pool allows just two different results, so there both have to turn up among
        // the forty seeds.
        EXPECT_GT(seen.size(), 1u) << "the random part varies";
    }
}

// ---- The dialog ----------------------------------------------------------------------------------------------

class NewWeaponDialogTest : public DialogTest {
protected:
    void SetUp() override {
        // The base comes first: it registers the weapon and character templates and starts the ad
        // service, and it provides the canvas the dialog is created on.
        DialogTest::SetUp();
        dialog = NewWeaponDialog::Create(&canvas->transform());
        dialog->OnCloseAsObservable().Subscribe([this] { ++closes; }).AddTo(dialog);
        dialog->OnOutcomeAsObservable().Subscribe([this](UnlockOutcome o) { outcomes.push_back(o); }).AddTo(dialog);
    }
    // Owns every weapon of the table but these.
    static void LeaveUnowned(std::vector<Type> unowned) {
        // This only adds ownership and never takes any away. An empty list therefore means that
        // the whole table is owned.
        for (const PlayerWeaponData& w : PlayerWeaponMaster::All())
            if (std::find(unowned.begin(), unowned.end(), w.Type) == unowned.end())
                SaveData::MakeAvailableWeapon(w.Type);
    }
    void Open() {
        dialog->Show();
        Seconds(0.5f);  // the card has popped in
    }
    std::vector<NewWeaponDialogItem*> RowItems() const {
        std::vector<NewWeaponDialogItem*> out;
        // Children without the item component are skipped, and the rest keep their order in the
        // row, which lets a test match them with the offers by index.
        for (Transform* child : dialog->secondItemRow->transform().children())
            if (auto* item = child->gameObject().GetComponent<NewWeaponDialogItem>()) out.push_back(item);
        return out;
    }
    // Asks for activity in the hierarchy, so a control under a hidden parent counts as hidden, and
    // so does a null pointer.
    static bool Shown(const Component* c) { return c && c->gameObject().activeInHierarchy(); }
    bool LoseItShown() const { return Shown(dialog->loseItButton.get()); }

    NewWeaponDialog* dialog = nullptr;
    int closes = 0;
    std::vector<UnlockOutcome> outcomes;
};

TEST_F(NewWeaponDialogTest, WithNothingLeftToOfferItStaysClosedAndNeverEmitsAClose) {
    LeaveUnowned({});
    dialog->Show();
    // Three seconds reach past the two-second wait of the decline control, so a close sent late
    // would be counted too.
    Seconds(3.f);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(closes, 0);
}

TEST_F(NewWeaponDialogTest, EntriesShowTheOneWayToGetEachWeaponAndTheRowOnlyForFurtherOffers) {
    // The coin counts sit on both sides of the Machinegun's price of 1500: with 1499 the button is
    // there but grey, with 1500 it is not grey. The first offer takes the large entry, so the row
    // holds one entry fewer than the weapons left unowned.
    struct Case {
        std::vector<Type> unowned;
        int coins;
        Type first;
        bool video, coinButton, grey;
        size_t rowEntries;
    } cases[] = {
        {{Type::Katana}, 0, Type::Katana, true, false, false, 0},
        {{Type::Machinegun}, 1499, Type::Machinegun, false, true, true, 0},
        {{Type::Machinegun, Type::Katana}, 1500, Type::Machinegun, false, true, false, 1},
        {{Type::Kunai, Type::RPG, Type::Katana}, 5000, Type::Kunai, false, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PlayerWeaponTypeExtensions::Name(c.first)) + " with " + std::to_string(c.rowEntries));
        // Cuts ownership back to Gun first, since weapons marked as owned for an earlier case
        // would otherwise stay owned in this one.
        SaveData::SetWeaponStatusData(Owning({Type::Gun}));
        LeaveUnowned(c.unowned);
        SaveData::SetCoin(c.coins);
        Open();
        ASSERT_TRUE(dialog->IsOpen());
        NewWeaponDialogItem* first = dialog->firstItem.get();
        EXPECT_EQ(first->weaponData.Type, c.first);
        EXPECT_EQ(first->nameLabel->text, PlayerWeaponMaster::Get(c.first)->Name);
        EXPECT_EQ(Shown(first->getByRV.get()), c.video);
        EXPECT_EQ(Shown(first->getByCoin.get()), c.coinButton);
        if (c.coinButton) {
            EXPECT_EQ(first->coinPriceLabel->text, std::to_string(PlayerWeaponMaster::Get(c.first)->CoinPrice));
            EXPECT_EQ(first->coinGrayout->activeInHierarchy(), c.grey);
        }
        // The large entry shows the camera's texture; the row's entries show thumbnails.
        EXPECT_EQ(first->modelImage->texture, dialog->newWeaponCamera->targetTexture);
        EXPECT_EQ(Shown(dialog->secondItemRow.get()), c.rowEntries > 0);
        const auto row = RowItems();
        EXPECT_EQ(row.size(), c.rowEntries) << "entries of earlier openings are gone";
        for (size_t i = 0; i < row.size(); ++i) {
            // Offer 0 is the large entry, so row entry i shows offer i + 1.
            EXPECT_EQ(row[i]->weaponData.Type, dialog->offers()[i + 1]);
            EXPECT_NE(row[i]->thumbnail->sprite, nullptr);
        }
        dialog->Close();
        Frame();
    }
}

TEST_F(NewWeaponDialogTest, TakingByCoinsPaysExactlyThePriceEquipsFlushesAndCloses) {
    LeaveUnowned({Type::Kunai, Type::Katana});
    SaveData::SetCoin(3200);
    // Has to exist before the dialog opens, or the sound of the opening would be missed.
    test::HeardSounds heard;
    Open();
    EXPECT_EQ(heard["dialog_pop"], 1);
    ASSERT_EQ(dialog->firstItem->weaponData.Type, Type::Kunai);
    Tap(CentreOf(*dialog->firstItem->getByCoin));
    // No frame passes between the tap and these checks, so the purchase, the close and the outcome
    // all happen within the click.
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(heard["unlock"], 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(outcomes, std::vector<UnlockOutcome>{UnlockOutcome::TakenByCoins});
    ScratchSaveDir::Relaunch();  // what reached the files
    // 3200 coins less the Kunai's price of 3000 leave 200.
    EXPECT_EQ(SaveData::Coin(), 200);
    EXPECT_EQ(SaveData::Weapon(), Type::Kunai);
    EXPECT_TRUE(IsAvailable(SaveData::WeaponStatusData(), Type::Kunai));
    EXPECT_FALSE(IsAvailable(SaveData::WeaponStatusData(), Type::Katana));
}

TEST_F(NewWeaponDialogTest, ACoinClickShortOfThePriceChangesNothing) {
    LeaveUnowned({Type::Kunai});
    // One coin below the price of 3000, the nearest amount that must still be refused.
    SaveData::SetCoin(2999);
    Open();
    Tap(CentreOf(*dialog->firstItem->getByCoin));
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(SaveData::Coin(), 2999);
    EXPECT_FALSE(IsAvailable(SaveData::WeaponStatusData(), Type::Kunai));
}

TEST_F(NewWeaponDialogTest, AVideoGrantsTheWeaponOnlyWhenShownAndRewarded) {
    struct Case {
        Video video;
        bool granted;
    } cases[] = {{Video::NotLoaded, false}, {Video::ClosedEarly, false}, {Video::Rewarded, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.video));
        // Each case starts again with only Gun owned and equipped, so a grant in one cannot pass
        // for a grant in another.
        SaveData::SetWeaponStatusData(Owning({Type::Gun}));
        SaveData::SetWeapon(Type::Gun);
        LeaveUnowned({Type::Katana, Type::Kunai});  // Kunai large (priced), Katana in the row
        closes = 0;
        outcomes.clear();
        Open();
        const auto row = RowItems();
        ASSERT_EQ(row.size(), 1u);
        PrepareVideo(c.video);
        // The tap goes to the row's entry and not the large one, so the check below also shows
        // that the weapon granted is the one whose button was used.
        Tap(CentreOf(*row[0]->getByRV));
        // A true result means that the tap really asked for a new video, since the fixture
        // compares the number of requests with those already finished.
        EXPECT_EQ(FinishVideo(c.video), c.video != Video::NotLoaded);
        if (c.video != Video::NotLoaded) {
            EXPECT_EQ(LastPlacement(), AdPlacement::NewWeaponUnlock);
        }
        Frame();
        ScratchSaveDir::Relaunch();
        EXPECT_EQ(IsAvailable(SaveData::WeaponStatusData(), Type::Katana), c.granted);
        EXPECT_EQ(SaveData::Weapon(), c.granted ? Type::Katana : Type::Gun);
        EXPECT_EQ(dialog->IsOpen(), !c.granted) << "a video that did not reward leaves the offer open";
        EXPECT_EQ(closes, c.granted ? 1 : 0);
        EXPECT_EQ(outcomes, std::vector<UnlockOutcome>{c.granted ? UnlockOutcome::TakenByVideo
                                                                 : UnlockOutcome::VideoNotRewarded});
        dialog->Close();
        Frame();
    }
}

TEST_F(NewWeaponDialogTest, TheLoseItControlWaitsTwoRealSecondsAlsoInSlowMotionThenClosesWithoutChange) {
    LeaveUnowned({Type::Machinegun});
    SaveData::SetCoin(5000);
    // At a quarter of normal speed a wait on game time would last eight real seconds, far longer
    // than the 2.1 seconds after which the control is expected.
    engine.time().timeScale = 0.25f;
    dialog->Show();
    Frame();
    EXPECT_FALSE(LoseItShown());
    EXPECT_TRUE(dialog->OnBack()) << "the back key is taken";
    EXPECT_TRUE(dialog->IsOpen()) << "but it does not decline before the control shows";
    Seconds(1.9f);
    EXPECT_FALSE(LoseItShown());
    Seconds(0.2f);
    EXPECT_TRUE(LoseItShown());
    engine.time().timeScale = 1.f;
    // Normal speed and a short pause let the control finish popping in, so the tap finds it at its
    // place.
    Seconds(0.4f);
    Tap(CentreOf(*dialog->loseItButton));
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(outcomes, std::vector<UnlockOutcome>{UnlockOutcome::Declined});
    EXPECT_EQ(SaveData::Coin(), 5000);
    EXPECT_FALSE(IsAvailable(SaveData::WeaponStatusData(), Type::Machinegun));
    EXPECT_FALSE(dialog->OnBack()) << "closed: the back key is not the dialog's";

    dialog->Show();  // the wait starts again at every opening
    Seconds(1.f);
    // Had the wait carried on from the first opening, the control would already be visible here.
    EXPECT_FALSE(LoseItShown());
    Seconds(1.1f);
    // The same key that was swallowed earlier now declines, because 1 + 1.1 seconds have passed
    // and the control is showing.
    EXPECT_TRUE(dialog->OnBack());
    EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(NewWeaponDialogTest, TheModelIsFramedTiltedAndSpinsOnTheDialogsOwnLayerOnlyWhileOpen) {
    LeaveUnowned({Type::Machinegun});
    Open();
    Camera* camera = dialog->newWeaponCamera.get();
    GameObject* model = dialog->weaponLoader->current.get();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(camera->IsActiveAndEnabled());
    // A mask with a single bit, so this camera draws the model's layer and nothing else.
    EXPECT_EQ(camera->cullingMask, 1u << DialogStudio::ModelLayer);
    EXPECT_EQ(model->layer, DialogStudio::ModelLayer);
    // A layer belongs to each object by itself, so a child left on another layer would be missing
    // from the picture even though its parent is drawn.
    for (Transform* t : model->transform().children()) EXPECT_EQ(t->gameObject().layer, DialogStudio::ModelLayer);
    // Framed from its bounds: the sphere through the corners of its box, with the margin.
    const std::optional<Bounds> box = ModelFraming::LocalBounds(*model);
    ASSERT_TRUE(box);
    // The length of the half extents is the radius of the sphere around the box: half sizes of 3,
    // 4 and 0 give 5, and the margin then widens it. A sphere looks the same from every side, so
    // one camera size serves the whole turn.
    EXPECT_NEAR(camera->orthographicSize, glm::length(box->extents) * NewWeaponDialog::FramingMargin, 1e-3f);
    // The main camera (anywhere near the arena) cannot reach it.
    EXPECT_LT(model->transform().position().y, -500.f);

    const Vec3 forward0 = model->transform().forward();
    // The forward vector has length 1, so the arcsine of its height is the tilt; 30 degrees
    // corresponds to a height of 0.5.
    EXPECT_NEAR(std::asin(forward0.y) * Math::Rad2Deg, 30.f, 0.5f) << "tilted toward the camera";
    Seconds(0.75f);  // a quarter turn
    const Vec3 forward1 = model->transform().forward();
    EXPECT_NEAR(forward1.y, forward0.y, 1e-3f) << "it turns about the vertical";
    // Only the horizontal parts are compared, normalised because the tilt shortens them to about
    // 0.87. The clamp matters since rounding can push the dot product just past 1, where the
    // arccosine is not a number. The angle has no sign, so a quarter turn either way passes.
    const float turned = std::acos(
        std::clamp(glm::dot(glm::normalize(Vec2(forward0.x, forward0.z)), glm::normalize(Vec2(forward1.x, forward1.z))),
                   -1.f, 1.f));
    EXPECT_NEAR(turned * Math::Rad2Deg, 90.f, 3.f);

    dialog->Close();
    Frame();
    EXPECT_FALSE(camera->gameObject().activeInHierarchy());
    // Closing switches the model off but does not destroy it at once, which is why the pointer
    // taken while open can still be read here.
    EXPECT_FALSE(model->activeInHierarchy()) << "the model stops moving while closed";
}

// A ball, a long gun and a short blade each stay in the picture in every turn and fill a fair share of it (a ball
// framed by its depth alone would fill the whole view).
TEST_F(NewWeaponDialogTest, EveryWeaponStaysInThePictureAndFillsAFairShareOfItThroughItsTurn) {
    for (Type type : {Type::EnergyBlast, Type::Machinegun, Type::RPG, Type::Katana, Type::Kunai}) {
        SCOPED_TRACE(int(type));
        LeaveUnowned({type});
        Open();
        Camera* camera = dialog->newWeaponCamera.get();
        GameObject* model = dialog->weaponLoader->current.get();
        ASSERT_NE(model, nullptr);
        // An orthographic size is half the height of the view; multiplied by the aspect it gives
        // half the width. These are the two limits checked below.
        const float half = camera->orthographicSize;
        float reach = 0.f;
        // Eight steps of an eighth of a turn look at the model every 45 degrees, so a long shape
        // is seen both end-on and from the side.
        for (int step = 0; step < 8; ++step) {
            std::vector<MeshRenderer*> meshes;
            model->GetComponentsInChildren(meshes, true);
            for (const MeshRenderer* m : meshes) {
                const Bounds b = m->bounds();
                for (int corner = 0; corner < 8; ++corner) {
                    const Vec3 p =
                        b.center + b.extents * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
                    // In the camera's own space x and y are distances from the centre of the
                    // picture, so they compare directly with the half sizes.
                    const Vec3 v = camera->transform().InverseTransformPoint(p);
                    EXPECT_LE(std::abs(v.x), half * camera->aspect() + 1e-3f);
                    EXPECT_LE(std::abs(v.y), half + 1e-3f);
                    reach = std::max({reach, std::abs(v.x), std::abs(v.y)});
                }
            }
            Seconds(NewWeaponDialog::SpinSeconds / 8.f);
        }
        // The furthest corner over all steps is judged, not that of each step, because a thin
        // model seen end-on covers little. With a half height of 2 it has to reach past 0.9.
        EXPECT_GT(reach, half * 0.45f);
        dialog->Close();
        Frame();
    }
}

TEST_F(NewWeaponDialogTest, AWeaponMissingFromTheTableIsLoggedAndShowsNoModel) {
    LogCapture log;
    NewWeaponModelLoader* loader = dialog->weaponLoader.get();
    // The loader is called directly, without opening the dialog, with a value that is not in the
    // table. It returns null and leaves its current model empty.
    EXPECT_EQ(loader->Load(PlayerWeaponType(77)), nullptr);
    EXPECT_TRUE(log.Contains("Weapon ["));
    EXPECT_TRUE(log.Contains("] not found"));
    EXPECT_FALSE(loader->current);
}

TEST_F(NewWeaponDialogTest, TheStudioAndItsTextureLiveExactlyAsLongAsTheDialog) {
    // Three unowned weapons make each opening build a large model and two row entries, so
    // leftovers of either kind would add up.
    LeaveUnowned({Type::Machinegun, Type::Katana, Type::RPG});
    std::weak_ptr<RenderTexture> texture = dialog->newWeaponCamera->targetTexture;
    ASSERT_FALSE(texture.expired());
    Open();
    dialog->Close();
    Frame();
    // Counted after one full cycle, so objects made once are included. A single object left behind
    // per opening would raise the count by forty.
    const size_t objects = engine.world().objects().size();
    for (int i = 0; i < 40; ++i) {
        dialog->Show();
        Frames(3);
        dialog->Close();
        Frame();
    }
    EXPECT_EQ(engine.world().objects().size(), objects) << "models and row entries of earlier openings are gone";
    EXPECT_EQ(dialog->newWeaponCamera->targetTexture, texture.lock()) << "one texture for every opening";
    // The dialog is closed here and its camera inactive, so the search has to include inactive
    // objects to find it.
    EXPECT_EQ(engine.world().FindObjectsOfType<Camera>(true).size(), 1u) << "one studio camera";

    Destroy(&dialog->gameObject());
    // Destruction is given two frames to run its course before the texture, the loader and the
    // camera are looked for.
    Frames(2);
    EXPECT_TRUE(texture.expired()) << "the texture is released with the dialog";
    EXPECT_TRUE(engine.world().FindObjectsOfType<NewWeaponModelLoader>(true).empty());
    EXPECT_TRUE(engine.world().FindObjectsOfType<Camera>(true).empty());
}

}  // namespace
}  // namespace qs::test
