// The skin models: every template builds the rig with its named parts, animators and IK, and the rig keeps the
// legs planted when the pelvis leans.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ik/FullBodyIK.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "game/meta/character/CharacterAnimation.h"
#include "game/meta/character/CharacterLook.h"
#include "game/meta/character/CharacterRig.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/skin/SkinType.h"

using namespace qs;

namespace {

// Builds player and enemy models from registered templates and checks the objects, components and
// world positions that come out. The suite setup loads the content and registers the templates
// once. Each test then instantiates models through Build and compares the rig's fields with what a
// search by name finds in the same model. The registered templates are shared by the tests, so a
// test that registers hooks must register plain templates again before it ends. The lean test also
// measures mesh vertices and transforms in world space.
class CharacterRigTest : public ::testing::Test {
protected:
    // Runs once, before the first test's engine is constructed. The content directory is set
    // first, so that whatever the later calls read comes from the source tree.
    static void SetUpTestSuite() {
        Resources::SetContentDir(std::string(QS_SOURCE_DIR) + "/content");
        CharacterLooks::Reset();
        CharacterRigData::Reset();
        CharacterAnimation::Reload();
        RegisterCharacterTemplates();
    }

    // A missing template records a failure and yields null, so callers assert on the result before
    // using it. EXPECT is needed here because gtest's ASSERT macros return without a value, which
    // a function returning a pointer cannot do.
    GameObject* Build(const std::string& templateName) {
        Template t = Template::Find(templateName);
        EXPECT_TRUE(bool(t)) << templateName;
        return t ? Instantiate(t) : nullptr;
    }
    // Returns the world position of the lowest vertex among the meshes hanging directly on the
    // bone. The bone must exist, since it is dereferenced unchecked; with no vertices the result
    // stays at the zero vector.
    static Vec3 LowestPoint(GameObject& model, const char* bone) {
        Transform* b = model.transform().FindDeep(bone);
        float lowest = 1e9f;
        Vec3 at{0};
        std::vector<MeshRenderer*> parts;
        b->gameObject().GetComponentsInChildren(parts);
        for (MeshRenderer* r : parts) {
            // The component search also descends into child bones, whose meshes would otherwise
            // count as this bone's.
            if (r->transform().parent() != b) continue;  // only the bone's own parts
            for (const Vec3& p : r->mesh->positions) {
                Vec3 w = r->transform().TransformPoint(p);
                if (w.y < lowest) lowest = w.y, at = w;
            }
        }
        return at;
    }

    Engine engine;
};

// Pairs an object's name in the hierarchy with the rig field that must point to it, so one loop
// can check them through a pointer to member.
struct NamedPart {
    const char* name;
    Transform* CharacterRig::*field;
};
const NamedPart kPlayerParts[] = {
    {"pelvis", &CharacterRig::pelvis},
    {"head", &CharacterRig::head},
    {"leftShoulder", &CharacterRig::leftShoulder},
    {"muzzle", &CharacterRig::muzzle},
    {"helmetRoot", &CharacterRig::helmetRoot},
    {"leftWeaponRoot", &CharacterRig::leftWeaponRoot},
    {"rightWeaponRoot", &CharacterRig::rightWeaponRoot},
    {"effectRoot", &CharacterRig::effectRoot},
    {"HeadCollider", &CharacterRig::headCollider},
    {"modelHead", &CharacterRig::modelHead},
};

}  // namespace

TEST_F(CharacterRigTest, EveryPlayerSkinBuildsTheNamedPartsAnimatorsAndIK) {
    for (auto& [skin, type] : SkinTypeExtensions::Names()) {
        // The gold look has no player template, so building one would fail.
        if (type == SkinType::Goldman) continue;
        SCOPED_TRACE(skin);
        // Declared inside the loop, so each skin is judged by its own log entries.
        LogCapture log;
        GameObject* model = Build(CharacterTemplates::PlayerTemplateName(skin));
        ASSERT_NE(model, nullptr);
        auto* rig = model->GetComponent<CharacterRig>();
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(rig->kind, CharacterKind::Player);
        EXPECT_EQ(rig->look, skin);
        for (const NamedPart& part : kPlayerParts) {
            Transform* t = model->transform().FindDeep(part.name);
            ASSERT_NE(t, nullptr) << part.name;
            // Compares addresses: the field must point into this very instance, not merely to an
            // object with the right name.
            EXPECT_EQ(rig->*part.field, t) << part.name;
        }
        // Left-hand IK targets: index 0 the pistol, index 1 the energy blast.
        EXPECT_EQ(rig->leftHands[CharacterRig::GunHand], model->transform().FindDeep("leftHandGun"));
        EXPECT_EQ(rig->leftHands[CharacterRig::EnergyBlastHand], model->transform().FindDeep("leftHandEnergyBlast"));
        // Both hand targets sit under the left shoulder, so they move with it when it turns.
        EXPECT_TRUE(rig->leftHands[0]->IsChildOf(*rig->leftShoulder));
        EXPECT_TRUE(rig->leftHands[1]->IsChildOf(*rig->leftShoulder));

        auto* marker = rig->headCollider->gameObject().GetComponent<CharacterColliderMarker>();
        ASSERT_NE(marker, nullptr);
        EXPECT_FLOAT_EQ(marker->radius, CharacterRigData::Get().headColliderRadius);

        auto* body = model->GetComponent<Animator>();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->controller(), nullptr);
        EXPECT_EQ(body->controller()->name, CharacterAnimation::PlayerController);
        // The shoulder has an animator and controller of its own, apart from the body's.
        auto* shoulder = rig->leftShoulder->gameObject().GetComponent<Animator>();
        ASSERT_NE(shoulder, nullptr);
        ASSERT_NE(shoulder->controller(), nullptr);
        EXPECT_EQ(shoulder->controller()->name, CharacterAnimation::LeftShoulderController);
        EXPECT_TRUE(shoulder->HasState(0, Animator::StringToHash("Shoot")));

        auto* ik = model->GetComponent<FullBodyIK>();
        ASSERT_NE(ik, nullptr);
        EXPECT_EQ(ik->leftArm.upper.get(), rig->upperArm[CharacterRig::Left]);
        EXPECT_EQ(ik->leftArm.lower.get(), rig->forearm[CharacterRig::Left]);
        EXPECT_EQ(ik->leftArm.end.get(), rig->hand[CharacterRig::Left]);
        EXPECT_EQ(ik->head.get(), rig->modelHead);
        // A fresh model starts with the left hand on the pistol target.
        EXPECT_EQ(ik->leftHand.target.get(), rig->leftHands[CharacterRig::GunHand]);

        // Every bone of the body carries its own part.
        for (const char* bone :
             {"hips", "thighL", "shinL", "footL", "thighR", "shinR", "footR", "spine", "chest", "neck", "modelHead",
              "upperArmL", "forearmL", "handL", "upperArmR", "forearmR", "handR"}) {
            // Meshes are named after their bone: "shinL" must have a "shinLMesh" whose direct
            // parent is "shinL".
            Transform* part = model->transform().FindDeep(std::string(bone) + "Mesh");
            ASSERT_NE(part, nullptr) << bone;
            EXPECT_EQ(part->parent()->gameObject().name, bone);
        }
        std::vector<MeshRenderer*> parts;
        model->GetComponentsInChildren(parts);
        for (MeshRenderer* r : parts) {
            ASSERT_TRUE(r->mesh) << r->gameObject().name;
            EXPECT_GT(r->mesh->triangleCount(), 0u) << r->gameObject().name;
        }
        // gtest evaluates the streamed message only when the check fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
        Destroy(model);
        engine.Step(1 / 60.f);
    }
}

// Goldman is included here, as enemies have that look too. The enemy rig keeps the visible head
// but has neither the aim point nor the left shoulder.
TEST_F(CharacterRigTest, EveryEnemySkinBuildsItsAttachmentPointsAndNoPlayerParts) {
    for (auto& [skin, type] : SkinTypeExtensions::Names()) {
        SCOPED_TRACE(skin);
        GameObject* model = Build(CharacterTemplates::EnemyTemplateName(skin));
        ASSERT_NE(model, nullptr);
        auto* rig = model->GetComponent<CharacterRig>();
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(rig->kind, CharacterKind::Enemy);
        EXPECT_EQ(rig->modelHead, model->transform().FindDeep("modelHead"));
        EXPECT_EQ(rig->chest, model->transform().FindDeep("chest"));
        EXPECT_EQ(rig->rightWeaponRoot, model->transform().FindDeep("rightWeaponRoot"));
        EXPECT_EQ(rig->head, nullptr);
        EXPECT_EQ(model->transform().FindDeep("leftShoulder"), nullptr);
        auto* body = model->GetComponent<Animator>();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(body->controller(), nullptr);
        EXPECT_EQ(body->controller()->name, CharacterAnimation::EnemyController);
        Destroy(model);
    }
}

TEST_F(CharacterRigTest, LeaningThePelvisTurnsTheUpperBodyAndLeavesTheFeetPlanted) {
    GameObject* model = Build("PlayerSkin/Default");
    ASSERT_NE(model, nullptr);
    auto* rig = model->GetComponent<CharacterRig>();
    // Away from the origin, local and world positions differ, so mixing them up would fail the
    // checks. Height stays 0, which the sole checks take as the ground.
    model->transform().SetPosition({2, 0, 3});
    // Upright, the aim point sits at the centre of the visible head, and the shoes stand on the ground.
    Vec3 headCentre = rig->modelHead->TransformPoint({0, CharacterRigData::Get().headSize.y * 0.5f, 0});
    EXPECT_LT(glm::distance(rig->head->position(), headCentre), 1e-4f);
    EXPECT_LT(glm::distance(rig->headCollider->position(), headCentre), 1e-4f);
    EXPECT_NEAR(LowestPoint(*model, "footL").y, 0.f, 0.005f);
    EXPECT_NEAR(LowestPoint(*model, "footR").y, 0.f, 0.005f);
    // The enemies read the lean from the local rotation of the aim point's parent.
    EXPECT_EQ(rig->head->parent(), rig->pelvis);
    // With the legs outside the pelvis's subtree, turning the pelvis cannot carry them along.
    EXPECT_FALSE(rig->thigh[0]->IsChildOf(*rig->pelvis));

    Vec3 feet[2] = {rig->foot[0]->position(), rig->foot[1]->position()};
    Vec3 headBefore = rig->head->position();
    // Multiplying on the right turns the pelvis about its own forward axis. No engine step
    // follows, so the checks below see the effect of the transform hierarchy alone.
    rig->pelvis->SetRotation(rig->pelvis->rotation() * Math::AngleAxis(-40.f, Math::Forward));
    for (int s = 0; s < 2; ++s) EXPECT_LT(glm::distance(rig->foot[s]->position(), feet[s]), 1e-5f);
    Vec3 headAfter = rig->head->position();
    // A point h above the pivot shifts by h * sin(40°), about 0.64 h, so 0.4 is passed once the
    // head is some 0.62 above the pelvis.
    EXPECT_GT(headAfter.x - headBefore.x, 0.4f);  // a lean of -40 about the forward axis moves the head toward +x
    EXPECT_LT(
        glm::distance(rig->modelHead->TransformPoint({0, CharacterRigData::Get().headSize.y * 0.5f, 0}), headAfter),
        1e-4f);
    // The angle is read back in the 0 to 360 range: -40 becomes 320.
    EXPECT_NEAR(rig->pelvis->localEulerAngles().z, 320.f, 0.01f);
}

TEST_F(CharacterRigTest, HooksDressEveryFreshModel) {
    std::map<std::string, int> seen;
    CharacterTemplateHooks hooks;
    hooks.player = [&](GameObject& model, CharacterRig& rig) {
        EXPECT_EQ(model.GetComponent<CharacterRig>(), &rig);
        ++seen["player:" + rig.look];
    };
    hooks.enemy = [&](GameObject&, CharacterRig& rig) { ++seen["enemy:" + rig.look]; };
    // Every skin has both templates, except the gold look: it belongs to the coin throwers alone; each enemy look
    // of its own (no skin's) has an enemy template.
    int ownLooks = 0;
    for (const CharacterLook& look : CharacterLooks::All().looks)
        ownLooks += SkinTypeExtensions::FromName(look.name) ? 0 : 1;
    // With 10 skins and 2 looks of their own, for example, the count would be 10 * 2 - 1 + 2 = 21.
    EXPECT_EQ(RegisterCharacterTemplates(hooks), int(SkinTypeExtensions::Names().size()) * 2 - 1 + ownLooks);
    Destroy(Build("PlayerSkin/Ninja"));
    Destroy(Build("EnemySkin/Goldman"));
    // The second build of the same template must call the hook again, which shows it runs per
    // model and not per template.
    Destroy(Build("EnemySkin/Goldman"));
    EXPECT_EQ(seen["player:Ninja"], 1);
    EXPECT_EQ(seen["enemy:Goldman"], 2);
    // Two keys in total: neither registration nor these builds called a hook for another look or
    // kind.
    EXPECT_EQ(seen.size(), 2u);
    // The hooks hold a reference to the local map, so they must not stay registered after this
    // test returns.
    RegisterCharacterTemplates();  // back to plain models for the other tests
}

// Uses the enemy templates because they exist for Goldman as well.
TEST_F(CharacterRigTest, ModelsOfDifferentSkinsLookDifferent) {
    // The vertex colours of a model, as a sorted multiset, tell two looks apart.
    std::set<std::vector<uint32_t>> seen;
    for (auto& [skin, type] : SkinTypeExtensions::Names()) {
        GameObject* model = Build(CharacterTemplates::EnemyTemplateName(skin));
        std::vector<MeshRenderer*> parts;
        model->GetComponentsInChildren(parts);
        std::vector<uint32_t> colours;
        // Packs each vertex colour into one integer, truncating the channels: (1, 0.5, 0) becomes
        // 255, 127, 0, or 0xFF7F00.
        for (MeshRenderer* r : parts)
            for (const Color& c : r->mesh->colors)
                colours.push_back(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255));
        // Sorting removes the influence of part and vertex order, while repeated colours still
        // count.
        std::sort(colours.begin(), colours.end());
        // insert reports false when an earlier skin gave the identical list.
        EXPECT_TRUE(seen.insert(colours).second) << skin;
        Destroy(model);
    }
}
