/*
 * Builds the blocky meshes of a character from a look and a set of proportions. CharacterJoints
 * turns the proportions into joint offsets; Dresser then appends boxes, cylinders, spheres and
 * cones, each placed in the space of the bone it hangs on. Body shapes share one mesh per bone,
 * while hair and accessories get named meshes of their own. The passes depend on each other
 * through the look: a hat shortens the hair, and a hood changes the face. Sizes follow the
 * proportions plus small fixed margins that keep one layer outside another.
 */
#include "game/meta/character/CharacterDress.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/meta/character/CharacterMeshes.h"

namespace qs {

// Each offset is measured from the parent joint, not from the ground. Spine, neck and head go up
// along y, arms and legs hang down along -y. For the paired joints index 0 is the left side: a
// hipSpacing of 0.1 puts the thighs at x = -0.1 and 0.1.
CharacterJoints::CharacterJoints(const CharacterProportions& p) {
    const float side[2] = {-1.f, 1.f};  // the character's left is -x
    hips = {0, p.hipHeight, 0};
    pelvis = hips;
    for (int s = 0; s < 2; ++s) {
        thigh[s] = {side[s] * p.hipSpacing, -p.HipJointDrop(), 0};
        clavicle[s] = {side[s] * p.shoulderWidth, p.shoulderHeight, 0};
        upperArm[s] = {side[s] * p.clavicleLength, 0, 0};
    }
    shin = {0, -p.thighLength, 0};
    foot = {0, -p.shinLength, 0};
    spine = {0, p.spineOffset, 0};
    chest = {0, p.spineLength, 0};
    neck = {0, p.chestLength, 0};
    head = {0, p.neckLength, 0};
    forearm = {0, -p.upperArmLength, 0};
    hand = {0, -p.forearmLength, 0};
    // Half a hand's height below the wrist, close to the middle of the hand box that Arms builds.
    weaponRoot = {0, -p.handSize.y * 0.5f, 0};
    // The head joint lies at the bottom of the head, so its centre is half a head higher. Face,
    // hair and hats are placed from this point.
    headCentre = {0, p.headSize.y * 0.5f, 0};
}

namespace {
using namespace CharacterMeshes;

// Scales the colour and keeps its alpha. A factor below 1 darkens (0.9 * 0.7 = 0.63); above 1 it
// brightens, and the clamp stops 0.9 * 1.2 at 1.
Color Shade(const Color& c, float f) {
    return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f), std::clamp(c.b * f, 0.f, 1.f), c.a};
}
Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
// Weighted brightness between 0 and 1, used to tell light colours from dark ones. The weights add
// up to 1, so white gives 1, and pure green gives 0.59.
float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

const Color kWhite{0.97f, 0.97f, 0.95f, 1};
const Color kEyeWhite{1, 1, 1, 1};

// Works for one character and one call of Build; a second call would append the same shapes again
// to the same meshes. It keeps references to the look and the proportions, so both must outlive
// it.
class Dresser {
public:
    Dresser(const CharacterLook& look, const CharacterProportions& p) : look_(look), prop_(p), joints_(p) {
        headHalf_ = p.headSize * 0.5f;
        headCentre_ = joints_.headCentre;
        // The colour of belly, chest and sleeves: the jacket's when one is worn, else the shirt's.
        torso_ = look.jacketCut != JacketCut::None ? look.jacket : look.shirt;
    }

    // Runs the passes, then gathers the results: body meshes in the order of their bone names, as
    // the map sorts them, followed by the extras in the order they were made, hair before
    // accessories.
    std::vector<CharacterPartMesh> Build() {
        Legs();
        Torso();
        Arms();
        Head();
        Hair();
        for (auto& a : look_.accessories) Accessory(a);
        std::vector<CharacterPartMesh> out;
        // A body mesh is named after its bone, as in "chestMesh" for "chest".
        for (auto& [bone, mesh] : body_) out.push_back({bone, bone + "Mesh", mesh});
        for (auto& part : extra_) out.push_back(part);
        // Marked once at the end, when no pass will append to a mesh any more.
        for (auto& part : out) part.mesh->MarkChanged();
        return out;
    }

private:
    const CharacterLook& look_;
    const CharacterProportions& prop_;
    CharacterJoints joints_;
    Vec3 headHalf_, headCentre_;  // head half size and centre (modelHead space)
    Color torso_;
    std::map<std::string, MeshPtr> body_;
    // Kept in order of creation, which Build passes on.
    std::vector<CharacterPartMesh> extra_;

    // Side 0 is left and 1 is right, matching the joint arrays: "thigh" becomes "thighL" or
    // "thighR".
    static std::string SideName(const char* bone, int s) { return std::string(bone) + (s == 0 ? "L" : "R"); }
    // Makes the bone's mesh on first use and returns the same one afterwards, so Torso can add
    // jacket parts to the chest it has begun.
    Mesh& Body(const std::string& bone) {
        auto& m = body_[bone];
        if (!m) m = std::make_shared<Mesh>();
        return *m;
    }
    // Finds a mesh by bone and name together, or adds it. The reference points to the shared mesh
    // and not into the vector, so it stays valid when later calls make extra_ grow.
    Mesh& Extra(const std::string& bone, const std::string& name) {
        for (auto& part : extra_)
            if (part.bone == bone && part.name == name) return *part.mesh;
        extra_.push_back({bone, name, std::make_shared<Mesh>()});
        return *extra_.back().mesh;
    }
    // One mesh per accessory type and bone. An apron therefore has two meshes of the same name,
    // one on the chest and one on the hips.
    Mesh& Acc(const std::string& bone, AccessoryType type) {
        return Extra(bone, "Accessory" + std::string(AccessoryName(type)));
    }
    // Colour of the shoulder cap: bare skin without sleeves, the torso's colour with short or long
    // ones.
    Color Sleeve() const { return look_.sleeves == SleeveCut::None ? look_.skin : torso_; }
    // A hat sits where the top of the hair would be.
    bool Hatted() const {
        // The space helmet and the ninja hood are not in this list, so with them the hair is built
        // as on a bare head.
        for (AccessoryType t : {AccessoryType::Cap, AccessoryType::PoliceCap, AccessoryType::ChefHat,
                                AccessoryType::Fedora, AccessoryType::Beanie, AccessoryType::FootballHelmet})
            if (look_.Has(t)) return true;
        return false;
    }

    // ---- body ---------------------------------------------------------------------------------------------
    void Legs() {
        float w = prop_.legWidth, tl = prop_.thighLength, sl = prop_.shinLength;
        Vec3 fs = prop_.footSize;
        // Height of the ground below the ankle joint. With a foot 0.1 high it is -0.04; the shoe
        // then spans -0.03 to 0.06 and the sole -0.04 to -0.014, so the two overlap and leave no
        // slit.
        float ground = -fs.y * 0.4f;
        // The sole has to stand out from the shoe: under a light shoe it is a darker tone, under
        // other shoes it is mixed three quarters of the way to white.
        Color sole = Luma(look_.shoes) > 0.75f ? Shade(look_.shoes, 0.7f) : Mix(look_.shoes, kWhite, 0.75f);
        for (int s = 0; s < 2; ++s) {
            Mesh& thigh = Body(SideName("thigh", s));
            Color thighColor = look_.legs == LegCut::Trousers ? look_.trousers : look_.skin;
            // The box is 0.05 longer than the bone and shifted up by 0.01, so it reaches 0.035
            // above the hip and 0.015 below the knee. This overlap keeps the joints closed when
            // the leg bends; the shin is built the same way.
            ChamferBox(thigh, At({0, -tl * 0.5f + 0.01f, 0}), {w, tl + 0.05f, w * 1.05f}, 0.03f, thighColor,
                       {1.12f, 1.1f});
            // Shorts are a second box around the skin-coloured thigh, 0.03 wider so that the skin
            // does not show through. It ends at about 0.59 of the thigh's length.
            if (look_.legs == LegCut::Shorts)
                ChamferBox(thigh, At({0, -tl * 0.28f + 0.01f, 0}), {w + 0.03f, tl * 0.62f, w * 1.05f + 0.03f}, 0.03f,
                           look_.trousers, {1.08f, 1.08f});

            Mesh& shin = Body(SideName("shin", s));
            // Shorts and a skirt both leave the lower leg bare.
            bool bare = look_.legs != LegCut::Trousers;
            ChamferBox(shin, At({0, -sl * 0.5f + 0.01f, 0}), {w * 0.9f, sl + 0.05f, w * 0.93f}, 0.03f,
                       bare ? look_.skin : look_.trousers, {1.1f, 1.08f});
            // Socks with an alpha of 0 mean none are worn. Otherwise they cover the shin from
            // about a quarter of its length down to the ankle.
            if (bare && look_.socks.a > 0)
                ChamferBox(shin, At({0, -sl * 0.62f, 0}), {w * 0.9f + 0.02f, sl * 0.72f, w * 0.93f + 0.02f}, 0.02f,
                           look_.socks, {1.05f, 1.05f});
            // A darker ring over the lowest 0.06 of the trouser leg, slightly wider so that it
            // lies outside the cloth.
            if (!bare)  // trouser hem
                ChamferBox(shin, At({0, -sl + 0.03f, 0}), {w * 0.9f + 0.025f, 0.06f, w * 0.93f + 0.025f}, 0.015f,
                           Shade(look_.trousers, 0.85f));

            Mesh& foot = Body(SideName("foot", s));
            // Moved forward by 0.18 of its length, so about two thirds of the foot lie in front of
            // the ankle. A foot 0.3 long reaches 0.204 ahead and 0.096 behind.
            ChamferBox(foot, At({0, ground + fs.y * 0.55f, fs.z * 0.18f}), {fs.x, fs.y * 0.9f, fs.z}, 0.04f,
                       look_.shoes, {0.92f, 0.82f});
            ChamferBox(foot, At({0, ground + fs.y * 0.13f, fs.z * 0.18f}), {fs.x + 0.012f, fs.y * 0.26f, fs.z + 0.014f},
                       0.02f, sole);
        }
        Mesh& hips = Body("hips");
        Vec3 ws = prop_.waistSize;
        ChamferBox(hips, At({0, -0.03f, 0}), ws, 0.045f, look_.trousers, {1.02f, 1.02f});
        // The belt, a darker ring at the top of the waist box, 0.006 proud of it on each side.
        ChamferBox(hips, At({0, -0.03f + ws.y * 0.5f - 0.025f, 0}), {ws.x + 0.012f, 0.045f, ws.z + 0.012f}, 0.015f,
                   Shade(look_.trousers, 0.7f));
        // The skirt uses the trousers' colour and starts 0.09 above the lower edge of the waist
        // box, so no gap shows between them. It belongs to the hips and does not follow the legs.
        if (look_.legs == LegCut::Skirt)
            ChamferBox(hips, At({0, -ws.y * 0.5f - 0.07f, 0}), {ws.x + 0.12f, 0.26f, ws.z + 0.14f}, 0.03f,
                       look_.trousers, {0.78f, 0.74f});
        // The tails of a long jacket: a back panel, two sides and two front strips, hanging from
        // 0.04 to 0.40 below the hip joint. The front strips stop short of the middle; with a
        // waist 0.4 wide they leave an opening of 0.17.
        if (look_.jacketCut == JacketCut::Long) {
            float y = -0.22f, hgt = 0.36f;
            ChamferBox(hips, At({0, y, -ws.z * 0.5f - 0.02f}), {ws.x + 0.08f, hgt, 0.04f}, 0.015f, torso_);
            for (int s = 0; s < 2; ++s) {
                float sx = s == 0 ? -1.f : 1.f;
                ChamferBox(hips, At({sx * (ws.x * 0.5f + 0.025f), y, 0}), {0.04f, hgt, ws.z + 0.06f}, 0.015f, torso_);
                ChamferBox(hips, At({sx * (ws.x * 0.5f - 0.05f), y, ws.z * 0.5f + 0.02f}), {0.13f, hgt, 0.04f}, 0.015f,
                           torso_);
            }
        }
    }

    void Torso() {
        Vec3 bs = prop_.bellySize, cs = prop_.chestSize;
        Mesh& spine = Body("spine");
        ChamferBox(spine, At({0, bs.y * 0.5f - 0.02f, 0}), bs, 0.05f, torso_, {1.08f, 1.05f});
        // Hidden in the waist while upright; when the dodge leans the body about the pelvis it fills the gap that
        // opens above the belt.
        const float below = prop_.spineOffset + 0.05f;
        ChamferBox(spine, At({0, (0.02f - below) * 0.5f, 0}), {bs.x - 0.04f, below + 0.02f, bs.z - 0.03f}, 0.03f,
                   torso_);
        Mesh& chest = Body("chest");
        ChamferBox(chest, At({0, cs.y * 0.5f - 0.01f, 0}), cs, 0.065f, torso_, {1.f, 0.94f});
        if (look_.jacketCut != JacketCut::None) {
            // The shirt seen between the open jacket's edges. It is a thin strip that stands
            // slightly out of the chest: with a chest 0.3 deep its face lies at 0.156, just ahead
            // of the chest's 0.15.
            ChamferBox(chest, At({0, cs.y * 0.5f - 0.01f, cs.z * 0.47f}), {0.13f, cs.y * 0.98f, 0.03f}, 0.01f,
                       look_.shirt, {1.25f, 1.f});
            ChamferBox(spine, At({0, bs.y * 0.5f - 0.02f, bs.z * 0.5f}), {0.11f, bs.y * 0.98f, 0.02f}, 0.005f,
                       look_.shirt);
            // lapels
            for (int s = 0; s < 2; ++s) {
                float sx = s == 0 ? -1.f : 1.f;
                // The lapels lie 0.012 further forward than the shirt strip, so they cover its
                // edges. The factor sx mirrors both position and tilt.
                ChamferBox(chest, At({sx * 0.09f, cs.y * 0.62f, cs.z * 0.47f + 0.012f}, {0, 0, sx * 18.f}),
                           {0.05f, cs.y * 0.62f, 0.02f}, 0.005f, Shade(look_.jacket, 0.82f));
            }
        }
        Mesh& neck = Body("neck");
        Cylinder(neck, At({0, 0.01f, 0}), 0.075f, 0.12f, look_.skin, 8);
    }

    void Arms() {
        float aw = prop_.armWidth, ul = prop_.upperArmLength, fl = prop_.forearmLength;
        Vec3 hs = prop_.handSize;
        for (int s = 0; s < 2; ++s) {
            float sx = s == 0 ? -1.f : 1.f;
            Mesh& upper = Body(SideName("upperArm", s));
            // The shoulder cap is 0.05 wider than the arm and covers the joint where the arm turns
            // against the chest.
            ChamferBox(upper, At({0, -0.02f, 0}), {aw + 0.05f, 0.15f, aw + 0.05f}, 0.045f, Sleeve());
            // The arm itself is cloth only with long sleeves. Short ones are added below as a
            // wider box around the skin, ending a little past the middle of the upper arm.
            Color upperColor = look_.sleeves == SleeveCut::Long ? torso_ : look_.skin;
            ChamferBox(upper, At({0, -ul * 0.5f + 0.01f, 0}), {aw, ul + 0.04f, aw}, 0.025f, upperColor);
            if (look_.sleeves == SleeveCut::Short)
                ChamferBox(upper, At({0, -ul * 0.26f, 0}), {aw + 0.025f, ul * 0.55f, aw + 0.025f}, 0.025f, torso_);

            Mesh& fore = Body(SideName("forearm", s));
            bool longSleeve = look_.sleeves == SleeveCut::Long;
            ChamferBox(fore, At({0, -fl * 0.5f + 0.01f, 0}), {aw * 0.92f, fl + 0.04f, aw * 0.92f}, 0.025f,
                       longSleeve ? torso_ : look_.skin, {1.08f, 1.08f});
            // The cuff shows the shirt under a jacket; without one it is a darker band of the
            // sleeve's own colour.
            if (longSleeve)
                ChamferBox(fore, At({0, -fl + 0.035f, 0}), {aw * 0.92f + 0.02f, 0.05f, aw * 0.92f + 0.02f}, 0.012f,
                           look_.jacketCut != JacketCut::None ? look_.shirt : Shade(torso_, 0.85f));

            Mesh& hand = Body(SideName("hand", s));
            ChamferBox(hand, At({0, -hs.y * 0.5f + 0.01f, 0}), hs, 0.03f, look_.Hands());
            // The thumb. The sign -sx puts it on the side facing the body: at x = 0.035 on the
            // left hand and -0.035 on the right.
            ChamferBox(hand, At({-sx * 0.035f, -0.03f, hs.z * 0.45f}), {0.035f, 0.06f, 0.04f}, 0.01f, look_.Hands());
        }
    }

    // ---- head ---------------------------------------------------------------------------------------------
    void Head() {
        Mesh& head = Body("modelHead");
        ChamferBox(head, At(headCentre_), prop_.headSize, 0.075f, look_.skin, {0.98f, 0.98f});
        // The ears stand 0.035 out from the head and are left out under the two coverings that
        // enclose it.
        if (!look_.Has(AccessoryType::SpaceHelmet) && !look_.Has(AccessoryType::NinjaHood))
            for (int s = 0; s < 2; ++s) {
                float sx = s == 0 ? -1.f : 1.f;
                ChamferBox(head, At(headCentre_ + Vec3(sx * (headHalf_.x + 0.01f), -0.01f, 0.0f)), {0.05f, 0.1f, 0.08f},
                           0.015f, Shade(look_.skin, 0.95f));
            }
        // A look without a face keeps the plain head and ears; hair and accessories are still
        // added by the later passes.
        if (!look_.face) return;
        // The hood carries a skin-coloured strip whose face lies 0.032 in front of the head. The
        // eyes move forward by 0.035 so that they stay in front of it.
        float z = headHalf_.z + (look_.Has(AccessoryType::NinjaHood) ? 0.035f : 0.f);
        // Brows in very light hair colours are darkened, or they would hardly show on the face.
        Color brow = Luma(look_.hair) > 0.7f ? Shade(look_.hair, 0.75f) : look_.hair;
        // A bandaged head takes its brow colour from the skin instead of the hair.
        if (look_.Has(AccessoryType::Bandage) || look_.Has(AccessoryType::NinjaHood)) brow = Shade(look_.skin, 0.55f);
        for (int s = 0; s < 2; ++s) {
            float sx = s == 0 ? -1.f : 1.f;
            Vec3 eye = headCentre_ + Vec3(sx * 0.1f, -0.005f, z);
            ChamferBox(head, At(eye), {0.075f, 0.105f, 0.03f}, 0.012f, look_.eyes);
            // The highlight in the eye, 0.003 ahead of the eye's own face. Its sideways offset
            // follows sx, so the two eyes mirror each other.
            ChamferBox(head, At(eye + Vec3(sx * 0.014f, 0.022f, 0.012f)), {0.028f, 0.028f, 0.012f}, 0.004f, kEyeWhite);
            if (!look_.Has(AccessoryType::NinjaHood))
                ChamferBox(head, At(headCentre_ + Vec3(sx * 0.1f, 0.085f, headHalf_.z), {0, 0, sx * -6.f}),
                           {0.1f, 0.026f, 0.03f}, 0.006f, brow);
            if (look_.blush)
                ChamferBox(head, At(headCentre_ + Vec3(sx * 0.155f, -0.075f, headHalf_.z - 0.004f)),
                           {0.07f, 0.035f, 0.02f}, 0.008f, Color(1.f, 0.55f, 0.6f, 1));
        }
        // The hood covers the lower face, so neither nose nor mouth is built.
        if (look_.Has(AccessoryType::NinjaHood)) return;
        ChamferBox(head, At(headCentre_ + Vec3(0, -0.05f, headHalf_.z + 0.005f)), {0.045f, 0.05f, 0.04f}, 0.012f,
                   Shade(look_.skin, 0.9f));
        // The moustache overlaps the place of the mouth, so only one of them is made.
        if (!look_.Has(AccessoryType::Mustache))
            ChamferBox(head, At(headCentre_ + Vec3(0, -0.125f, headHalf_.z - 0.002f)), {0.1f, 0.026f, 0.02f}, 0.008f,
                       Mix(Shade(look_.skin, 0.55f), Color(0.6f, 0.15f, 0.15f, 1), 0.5f));
    }

    void Hair() {
        // Returning before Extra is called keeps an empty hair mesh out of the result.
        if (look_.hairStyle == HairStyle::None) return;
        Mesh& m = Extra("modelHead", "hair");
        Color c = look_.hair;
        float w = prop_.headSize.x, d = prop_.headSize.z;
        // The upper face of this slab stays 0.035 above the head whatever the thickness, which
        // only moves the lower edge: 0.14 reaches down to 0.105 below the head's top. Under a hat
        // there is no slab.
        auto top = [&](float thick) {
            if (Hatted()) return;
            ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - thick * 0.5f + 0.035f, -0.005f)),
                       {w + 0.04f, thick, d + 0.04f}, 0.05f, c, {0.94f, 0.94f});
        };
        // Under a hat the hair shows only below the hat's rim.
        const float crown = Hatted() ? headHalf_.y - 0.09f : headHalf_.y + 0.02f;
        auto back = [&](float height) {
            // Takes off at the top what the hat covers, so the lower edge stays where it was.
            // back(0.34) runs from 0.02 above the head's top to 0.32 below it; under a hat it
            // shrinks to 0.23 and runs from 0.09 to 0.32 below. The minimum keeps very short hair
            // from reaching zero or a negative height.
            height = std::max(0.05f, height - (headHalf_.y + 0.02f - crown));
            ChamferBox(m, At(headCentre_ + Vec3(0, crown - height * 0.5f, -headHalf_.z - 0.012f)),
                       {w + 0.04f, height, 0.07f}, 0.03f, c);
        };
        auto sides = [&](float height, float depth) {
            // Shortened like the back. Under a hat sides(0.1) would come to -0.01, so the minimum
            // of 0.04 applies. The depth counts from the back of the head forward: 0.75 of the
            // head's depth leaves the front quarter free.
            height = std::max(0.04f, height - (headHalf_.y + 0.02f - crown));
            for (int s = 0; s < 2; ++s) {
                float sx = s == 0 ? -1.f : 1.f;
                ChamferBox(m,
                           At(headCentre_ +
                              Vec3(sx * (headHalf_.x + 0.012f), crown - height * 0.5f, -headHalf_.z + depth * 0.5f)),
                           {0.045f, height, depth}, 0.015f, c);
            }
        };
        // Hangs from 0.02 above the head's top over the forehead and is not shortened under a hat.
        auto fringe = [&](float height) {
            ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - height * 0.5f + 0.02f, headHalf_.z - 0.01f)),
                       {w + 0.02f, height, 0.06f}, 0.02f, c);
        };
        // The base that several longer or raised styles build on before adding their own shapes.
        auto shortCut = [&] {
            top(0.14f);
            back(0.34f);
            sides(0.17f, d * 0.75f);
            fringe(0.08f);
        };
        switch (look_.hairStyle) {
            case HairStyle::None: break;
            case HairStyle::Buzz:
                top(0.07f);
                back(0.2f);
                sides(0.1f, d * 0.7f);
                break;
            case HairStyle::Short: shortCut(); break;
            case HairStyle::Spiky: {
                shortCut();
                // Positions relative to the middle of the head's top. The tilt comes from the same
                // numbers: x = 0.13 gives 20.8 degrees sideways and z = 0.12 gives -14.4 degrees
                // about x, so a spike further out leans more.
                const Vec3 spikes[] = {{0, 0.02f, 0.12f},       {-0.13f, 0, 0.06f},     {0.13f, 0, 0.06f},
                                       {-0.07f, 0.02f, -0.08f}, {0.07f, 0.02f, -0.08f}, {0, 0, -0.18f}};
                for (auto& sp : spikes)
                    Cone(m,
                         At(headCentre_ + Vec3(sp.x, headHalf_.y + 0.02f + sp.y, sp.z),
                            {sp.z * -120.f, 0, sp.x * 160.f}),
                         0.085f, 0.17f, c, 5);
                break;
            }
            case HairStyle::Quiff:
                shortCut();
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.07f, headHalf_.z - 0.09f), {-18.f, 0, 0}),
                           {w * 0.78f, 0.12f, 0.2f}, 0.05f, c, {0.9f, 0.8f});
                break;
            // Parted hair has no even fringe. A tilted block shifted to the right covers most of
            // the forehead and a small one sits at the left edge, so this style is not mirrored.
            case HairStyle::SidePart:
                top(0.15f);
                back(0.34f);
                sides(0.17f, d * 0.75f);
                ChamferBox(m, At(headCentre_ + Vec3(0.06f, headHalf_.y - 0.02f, headHalf_.z - 0.01f), {0, 0, -10.f}),
                           {w * 0.78f, 0.1f, 0.07f}, 0.025f, c);
                ChamferBox(m, At(headCentre_ + Vec3(-headHalf_.x + 0.04f, headHalf_.y - 0.06f, headHalf_.z - 0.01f)),
                           {0.1f, 0.16f, 0.06f}, 0.02f, c);
                break;
            case HairStyle::Long:
                top(0.14f);
                fringe(0.09f);
                // The long back and side pieces have fixed heights and do not go through back and
                // sides, so a hat does not shorten them. The back hangs from the head's top to
                // 0.68 below it and turns with the head.
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - 0.34f, -headHalf_.z - 0.02f)),
                           {w + 0.06f, 0.68f, 0.1f}, 0.04f, c, {1.f, 1.f});
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    ChamferBox(m, At(headCentre_ + Vec3(sx * (headHalf_.x + 0.025f), headHalf_.y - 0.3f, -0.04f)),
                               {0.07f, 0.6f, d * 0.75f}, 0.025f, c, {1.f, 1.f});
                }
                break;
            case HairStyle::Bob:
                top(0.15f);
                fringe(0.12f);
                // As with long hair, the height is fixed: the back ends 0.45 below the head's top.
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - 0.22f, -headHalf_.z - 0.02f)),
                           {w + 0.08f, 0.46f, 0.1f}, 0.04f, c);
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    ChamferBox(m, At(headCentre_ + Vec3(sx * (headHalf_.x + 0.03f), headHalf_.y - 0.22f, -0.02f)),
                               {0.08f, 0.46f, d * 0.88f}, 0.03f, c);
                }
                break;
            case HairStyle::Ponytail:
                shortCut();
                // The ball is the tie at the back of the head; the tilted block below it is the
                // tail.
                Sphere(m, At(headCentre_ + Vec3(0, 0.1f, -headHalf_.z - 0.07f)), 0.075f, c, 8, 5);
                ChamferBox(m, At(headCentre_ + Vec3(0, -0.08f, -headHalf_.z - 0.1f), {-12.f, 0, 0}),
                           {0.11f, 0.34f, 0.1f}, 0.04f, c, {1.1f, 1.1f});
                break;
            case HairStyle::Pigtails:
                shortCut();
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    // The tie point of each tail. Ball and tail are both placed from it, so moving
                    // it moves the whole pigtail.
                    Vec3 root = headCentre_ + Vec3(sx * (headHalf_.x + 0.05f), 0.1f, -0.05f);
                    Sphere(m, At(root), 0.07f, Shade(c, 0.9f), 8, 5);
                    ChamferBox(m, At(root + Vec3(sx * 0.05f, -0.17f, 0), {0, 0, sx * 14.f}), {0.11f, 0.3f, 0.11f},
                               0.045f, c, {1.2f, 1.2f});
                }
                break;
            case HairStyle::Afro:
                top(0.12f);
                back(0.34f);
                sides(0.2f, d * 0.8f);
                // The ball is flattened to 0.78 of its height, about 0.26 up and down against a
                // radius of 0.33 sideways.
                Sphere(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.02f, -0.05f), Vec3(0), {1.06f, 0.78f, 1.f}), 0.33f,
                       c, 10, 7);
                break;
            case HairStyle::Bun:
                top(0.14f);
                back(0.3f);
                sides(0.15f, d * 0.7f);
                fringe(0.07f);
                Sphere(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.09f, -0.08f)), 0.11f, c, 8, 6);
                break;
            case HairStyle::Mohawk:
                top(0.04f);
                back(0.16f);
                // The crest rises 0.17 above the head's top and runs past the head at front and
                // back. The sides are left bare by not calling sides.
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.07f, -0.02f)), {0.09f, 0.2f, d + 0.1f}, 0.03f, c,
                           {0.7f, 1.f});
                break;
        }
    }

    // ---- accessories ------------------------------------------------------------------------------------------
    void Accessory(const AccessoryLook& a) {
        // The main colour c covers the large surfaces and the accent k the details. Where a third
        // tone is needed it is mostly shaded or mixed from these two.
        const Color& c = a.color;
        const Color& k = a.accent;
        Vec3 cs = prop_.chestSize;
        // The chest's front surface; its negative is the back. Together with chestTop, which
        // equals the upper face of the chest box built by Torso, it anchors whatever is worn on
        // the chest.
        float front = cs.z * 0.5f;
        float chestTop = cs.y - 0.01f;
        float W = prop_.headSize.x, D = prop_.headSize.z;
        switch (a.type) {
            case AccessoryType::Cap: {
                Mesh& m = Acc("modelHead", a.type);
                // The crown is 0.05 wider than the head, just more than the 0.04 of the hair's
                // back, which therefore stays inside. The peak starts at the face and reaches 0.22
                // forward.
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - 0.01f, -0.005f)), {W + 0.05f, 0.22f, D + 0.05f},
                           0.08f, c, {0.92f, 0.9f});
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - 0.1f, headHalf_.z + 0.11f), {-6.f, 0, 0}),
                           {W * 0.8f, 0.03f, 0.22f}, 0.012f, c, {1.f, 1.f});
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - 0.0f, headHalf_.z + 0.03f)), {0.12f, 0.09f, 0.02f},
                           0.01f, k);
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.1f, 0)), {0.05f, 0.025f, 0.05f}, 0.01f, k);
                break;
            }
            case AccessoryType::PoliceCap: {
                Mesh& m = Acc("modelHead", a.type);
                // A dark band sits on the head and carries a wider plate above it. The peak has a
                // fixed near-black colour that does not come from the look.
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - 0.02f, 0)), {W + 0.05f, 0.1f, D + 0.05f}, 0.03f,
                           Shade(c, 0.7f));
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.07f, 0.02f)), {W + 0.14f, 0.08f, D + 0.16f},
                           0.035f, c, {1.f, 1.f});
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - 0.07f, headHalf_.z + 0.08f), {-14.f, 0, 0}),
                           {W * 0.72f, 0.025f, 0.15f}, 0.01f, Color(0.08f, 0.08f, 0.1f, 1));
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.02f, headHalf_.z + 0.035f)),
                           {0.07f, 0.08f, 0.025f}, 0.015f, k);
                break;
            }
            case AccessoryType::ChefHat: {
                Mesh& m = Acc("modelHead", a.type);
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - 0.01f, 0)), {W + 0.04f, 0.1f, D + 0.04f}, 0.025f,
                           c);
                // The tall part of the hat stands on the band, and the flattened ball on top hides
                // its upper end.
                Cylinder(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.15f, 0)), 0.2f, 0.24f, Shade(c, 0.98f), 10);
                Sphere(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.3f, 0), Vec3(0), {1.f, 0.62f, 1.f}), 0.26f, c, 10,
                       6);
                break;
            }
            case AccessoryType::Fedora: {
                Mesh& m = Acc("modelHead", a.type);
                Cylinder(m, At(headCentre_ + Vec3(0, headHalf_.y - 0.03f, 0)), 0.38f, 0.03f, c, 12);
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.08f, 0)), {W * 0.85f, 0.2f, D * 0.85f}, 0.06f, c,
                           {0.85f, 0.8f});
                // The ribbon is a little wider than the crown it goes around; with equal sizes the
                // two surfaces would flicker.
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.0f, 0)),
                           {W * 0.86f + 0.01f, 0.05f, D * 0.86f + 0.01f}, 0.02f, k);
                break;
            }
            case AccessoryType::Beanie: {
                Mesh& m = Acc("modelHead", a.type);
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.0f, -0.005f)), {W + 0.06f, 0.22f, D + 0.06f},
                           0.09f, c, {0.84f, 0.84f});
                // The folded edge is 0.02 wider than the cap, so it reads as a separate roll of
                // cloth.
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - 0.09f, -0.005f)), {W + 0.08f, 0.08f, D + 0.08f},
                           0.03f, k);
                Sphere(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.14f, 0)), 0.065f, k, 7, 5);
                break;
            }
            case AccessoryType::SpaceHelmet: {
                Mesh& m = Acc("modelHead", a.type);
                Sphere(m, At(headCentre_ + Vec3(0, 0.02f, -0.01f)), 0.4f, c, 12, 9);
                // The visor is a second, flattened ball set forward in the shell. Its front
                // reaches z = 0.425 against 0.39 for the shell, so only a shallow bulge shows at
                // the face.
                Sphere(m, At(headCentre_ + Vec3(0, 0.0f, 0.22f), Vec3(0), {1.f, 0.72f, 0.62f}), 0.33f, k, 12, 8);
                // A pale streak on one side of the visor that suggests glass.
                ChamferBox(m, At(headCentre_ + Vec3(-0.13f, 0.07f, 0.41f), {-20.f, -20.f, -30.f}),
                           {0.05f, 0.13f, 0.02f}, 0.008f, Mix(k, kWhite, 0.75f));
                Cylinder(m, At(headCentre_ + Vec3(0, -headHalf_.y - 0.02f, 0)), 0.24f, 0.08f, Shade(c, 0.8f), 12);
                ChamferBox(m, At(headCentre_ + Vec3(0.3f, 0.05f, 0.0f)), {0.08f, 0.12f, 0.12f}, 0.02f, Shade(c, 0.85f));
                ChamferBox(m, At(headCentre_ + Vec3(-0.3f, 0.05f, 0.0f)), {0.08f, 0.12f, 0.12f}, 0.02f,
                           Shade(c, 0.85f));
                break;
            }
            case AccessoryType::Backpack: {
                Mesh& m = Acc("chest", a.type);
                // The pack's inner face ends 0.005 behind the chest's back, so the two surfaces do
                // not coincide.
                ChamferBox(m, At({0, cs.y * 0.45f, -front - 0.08f}), {cs.x * 0.78f, cs.y * 1.15f, 0.15f}, 0.04f, c);
                ChamferBox(m, At({0, cs.y * 0.75f, -front - 0.165f}), {cs.x * 0.5f, 0.08f, 0.03f}, 0.01f, k);
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    Cylinder(m, At({sx * cs.x * 0.3f, cs.y * 0.3f, -front - 0.17f}), 0.03f, cs.y * 0.8f, k, 6);
                }
                break;
            }
            case AccessoryType::Bandage: Bandages(c, k); break;
            case AccessoryType::NinjaHood: {
                Mesh& m = Acc("modelHead", a.type);
                // A shell around the whole head, 0.025 outside it on each side.
                ChamferBox(m, At(headCentre_ + Vec3(0, 0.01f, -0.005f)),
                           {W + 0.05f, prop_.headSize.y + 0.05f, D + 0.05f}, 0.085f, c, {0.96f, 0.96f});
                // The opening for the eyes is not cut out; a strip in the skin colour is laid on
                // the hood, and Head puts the eyes in front of it.
                ChamferBox(m, At(headCentre_ + Vec3(0, -0.005f, headHalf_.z + 0.022f)), {W - 0.03f, 0.15f, 0.02f},
                           0.01f, look_.skin);
                ChamferBox(m, At(headCentre_ + Vec3(0, -headHalf_.y + 0.02f, 0)), {0.2f, 0.12f, 0.2f}, 0.03f,
                           c);  // neck wrap
                break;
            }
            case AccessoryType::Headband: {
                Mesh& m = Acc("modelHead", a.type);
                // The hood is 0.05 larger than the head, so a band over it needs 0.08 to stay
                // outside.
                float grow = look_.Has(AccessoryType::NinjaHood) ? 0.08f : 0.04f;
                ChamferBox(m, At(headCentre_ + Vec3(0, 0.11f, -0.005f)), {W + grow, 0.065f, D + grow}, 0.03f, c);
                // The two loose ends of the knot at the back, spread to either side.
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    ChamferBox(m, At(headCentre_ + Vec3(sx * 0.06f, 0.0f, -headHalf_.z - 0.05f), {20.f, 0, sx * 28.f}),
                               {0.055f, 0.24f, 0.025f}, 0.008f, c);
                }
                break;
            }
            case AccessoryType::FootballHelmet: {
                Mesh& m = Acc("modelHead", a.type);
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y - 0.05f, -0.02f)), {W + 0.1f, 0.2f, D + 0.1f}, 0.09f,
                           c, {0.88f, 0.86f});
                ChamferBox(m, At(headCentre_ + Vec3(0, -0.02f, -headHalf_.z + 0.02f)), {W + 0.1f, 0.36f, 0.16f}, 0.05f,
                           c);
                // Each side gets a shell plate over the ear and one upright bar of the face guard.
                // The two crossbars after the loop join the uprights.
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    ChamferBox(m, At(headCentre_ + Vec3(sx * (headHalf_.x + 0.035f), -0.03f, 0.0f)),
                               {0.08f, 0.34f, D * 0.85f}, 0.03f, c);
                    ChamferBox(m, At(headCentre_ + Vec3(sx * 0.09f, -0.1f, headHalf_.z + 0.07f)),
                               {0.025f, 0.17f, 0.025f}, 0.006f, k);
                }
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.04f, -0.02f)), {0.07f, 0.03f, D + 0.06f}, 0.01f,
                           kWhite);
                ChamferBox(m, At(headCentre_ + Vec3(0, -0.06f, headHalf_.z + 0.07f)), {W * 0.85f, 0.025f, 0.025f},
                           0.006f, k);
                ChamferBox(m, At(headCentre_ + Vec3(0, -0.15f, headHalf_.z + 0.06f)), {W * 0.7f, 0.025f, 0.025f},
                           0.006f, k);
                break;
            }
            case AccessoryType::Sunglasses: {
                Mesh& m = Acc("modelHead", a.type);
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    // A lens sits over each eye and reaches 0.035 in front of the face, further
                    // than the eye and its highlight at 0.018, so both are hidden.
                    ChamferBox(m, At(headCentre_ + Vec3(sx * 0.1f, 0.0f, headHalf_.z + 0.02f)), {0.14f, 0.085f, 0.03f},
                               0.015f, c);
                    ChamferBox(m, At(headCentre_ + Vec3(sx * (headHalf_.x + 0.01f), 0.025f, 0.06f)),
                               {0.02f, 0.02f, D * 0.6f}, 0.004f, c);
                }
                ChamferBox(m, At(headCentre_ + Vec3(0, 0.025f, headHalf_.z + 0.02f)), {0.08f, 0.025f, 0.025f}, 0.005f,
                           c);
                // The reflection is on one lens only.
                ChamferBox(m, At(headCentre_ + Vec3(-0.13f, 0.02f, headHalf_.z + 0.037f), {0, 0, 35.f}),
                           {0.015f, 0.05f, 0.005f}, 0.002f, Mix(c, kWhite, 0.6f));
                break;
            }
            case AccessoryType::Glasses: {
                Mesh& m = Acc("modelHead", a.type);
                float t = 0.02f;
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    Vec3 o = headCentre_ + Vec3(sx * 0.1f, -0.005f, headHalf_.z + 0.025f);
                    // Four bars form a square frame around the eye. Each is 0.15 long and lies
                    // 0.065 from the centre; with half its thickness that makes 0.075, half of
                    // 0.15, so the corners close flush. The opening of 0.11 leaves the eye clear.
                    ChamferBox(m, At(o + Vec3(0, 0.065f, 0)), {0.15f, t, t}, 0.004f, c);
                    ChamferBox(m, At(o + Vec3(0, -0.065f, 0)), {0.15f, t, t}, 0.004f, c);
                    ChamferBox(m, At(o + Vec3(-0.065f, 0, 0)), {t, 0.15f, t}, 0.004f, c);
                    ChamferBox(m, At(o + Vec3(0.065f, 0, 0)), {t, 0.15f, t}, 0.004f, c);
                    ChamferBox(m, At(headCentre_ + Vec3(sx * (headHalf_.x + 0.01f), 0.03f, 0.06f)), {t, t, D * 0.6f},
                               0.004f, c);
                }
                ChamferBox(m, At(headCentre_ + Vec3(0, 0.03f, headHalf_.z + 0.025f)), {0.06f, t, t}, 0.004f, c);
                break;
            }
            case AccessoryType::Headphones: {
                Mesh& m = Acc("modelHead", a.type);
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.045f, 0)), {W * 0.7f, 0.05f, 0.07f}, 0.015f, c);
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    ChamferBox(
                        m,
                        At(headCentre_ + Vec3(sx * (headHalf_.x + 0.025f), headHalf_.y - 0.04f, 0), {0, 0, sx * -28.f}),
                        {0.05f, 0.2f, 0.07f}, 0.015f, c);
                    // Turned by 90 degrees so that the cup's axis runs across the head and its
                    // flat face looks sideways. The smaller accent disc lies outside it.
                    Cylinder(m, At(headCentre_ + Vec3(sx * (headHalf_.x + 0.045f), -0.02f, 0), {0, 0, 90.f}), 0.11f,
                             0.08f, c, 10);
                    Cylinder(m, At(headCentre_ + Vec3(sx * (headHalf_.x + 0.09f), -0.02f, 0), {0, 0, 90.f}), 0.07f,
                             0.02f, k, 10);
                }
                // The microphone exists on the left side only: an arm leading forward from the cup
                // and a ball near the mouth.
                ChamferBox(m, At(headCentre_ + Vec3(-headHalf_.x - 0.01f, -0.12f, 0.12f), {0, -28.f, 0}),
                           {0.022f, 0.022f, 0.24f}, 0.006f, c);
                Sphere(m, At(headCentre_ + Vec3(-0.14f, -0.135f, headHalf_.z + 0.03f)), 0.03f, k, 6, 4);
                break;
            }
            case AccessoryType::HairBow: {
                Mesh& m = Acc("modelHead", a.type);
                // The bow is off the middle, on the right of the head's top. Loops and knot are
                // placed from this point.
                Vec3 o = headCentre_ + Vec3(0.12f, headHalf_.y + 0.05f, 0.0f);
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    ChamferBox(m, At(o + Vec3(sx * 0.075f, 0, 0), {0, 0, sx * -18.f}), {0.12f, 0.1f, 0.05f}, 0.025f, c,
                               {1.f, 1.f});
                }
                Sphere(m, At(o), 0.04f, Shade(c, 0.85f), 6, 4);
                break;
            }
            case AccessoryType::MaidHeadband: {
                Mesh& m = Acc("modelHead", a.type);
                ChamferBox(m, At(headCentre_ + Vec3(0, headHalf_.y + 0.01f, 0.05f), {-20.f, 0, 0}),
                           {W + 0.06f, 0.05f, 0.08f}, 0.015f, c);
                for (int i = 0; i < 5; ++i) {
                    // Five frills at x = -0.16, -0.08, 0, 0.08 and 0.16. Each is a small square
                    // turned by 45 degrees, so its corner points up.
                    float x = -0.16f + 0.08f * float(i);
                    ChamferBox(m, At(headCentre_ + Vec3(x, headHalf_.y + 0.06f, 0.07f), {-20.f, 0, 45.f}),
                               {0.055f, 0.055f, 0.03f}, 0.008f, c);
                }
                break;
            }
            case AccessoryType::Mustache: {
                Mesh& m = Acc("modelHead", a.type);
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    // Two halves that meet under the nose, tilted in opposite directions. Head
                    // leaves out the mouth for this accessory.
                    ChamferBox(m, At(headCentre_ + Vec3(sx * 0.05f, -0.105f, headHalf_.z + 0.01f), {0, 0, sx * 14.f}),
                               {0.1f, 0.045f, 0.035f}, 0.012f, c);
                }
                break;
            }
            case AccessoryType::Tie: {
                Mesh& m = Acc("chest", a.type);
                // The knot is darker and reaches 0.01 further forward than the blade below, so it
                // lies on top where they meet.
                ChamferBox(m, At({0, chestTop - 0.035f, front + 0.02f}), {0.065f, 0.05f, 0.03f}, 0.01f,
                           Shade(c, 0.85f));
                ChamferBox(m, At({0, chestTop - 0.17f, front + 0.015f}), {0.075f, 0.22f, 0.02f}, 0.006f, c,
                           {0.6f, 1.f});
                break;
            }
            case AccessoryType::BowTie: {
                Mesh& m = Acc("chest", a.type);
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    // The wings are mirrored by sx in place and tilt; the darker knot in front
                    // covers the seam between them.
                    ChamferBox(m, At({sx * 0.045f, chestTop - 0.035f, front + 0.02f}, {0, 0, sx * 10.f}),
                               {0.07f, 0.06f, 0.03f}, 0.012f, c);
                }
                ChamferBox(m, At({0, chestTop - 0.035f, front + 0.03f}), {0.03f, 0.035f, 0.03f}, 0.006f,
                           Shade(c, 0.8f));
                break;
            }
            case AccessoryType::Apron: {
                // The apron is split at the waist: the bib moves with the chest and the lower part
                // with the hips, so it can bend between them.
                Mesh& bib = Acc("chest", a.type);
                ChamferBox(bib, At({0, cs.y * 0.45f, front + 0.01f}), {cs.x * 0.62f, cs.y * 0.7f, 0.025f}, 0.01f, c);
                ChamferBox(bib, At({0, cs.y * 0.8f, front + 0.012f}), {cs.x * 0.64f, 0.03f, 0.028f}, 0.005f, k);
                Mesh& skirt = Acc("hips", a.type);
                Vec3 ws = prop_.waistSize;
                // Over a skirt the lower part has to stand further out. The skirt reaches 0.07
                // past the waist's front; 0.12 * 0.6 + 0.02 puts the apron's centre at 0.092 and
                // its inner face at about 0.08, clear of the skirt.
                float extraWidth = look_.legs == LegCut::Skirt ? 0.12f : 0.02f;
                ChamferBox(skirt, At({0, -0.12f, ws.z * 0.5f + extraWidth * 0.6f + 0.02f}),
                           {ws.x * 0.8f + extraWidth, 0.3f, 0.025f}, 0.01f, c, {0.85f, 1.f});
                ChamferBox(skirt, At({0, -0.26f, ws.z * 0.5f + extraWidth * 0.6f + 0.025f}),
                           {ws.x * 0.8f + extraWidth + 0.01f, 0.035f, 0.028f}, 0.005f, k);
                break;
            }
            case AccessoryType::GoldChain: {
                Mesh& m = Acc("chest", a.type);
                for (int i = 0; i <= 8; ++i) {
                    // Runs from -1 to 1 over nine links. The drop follows 1 - u * u: the ends hang
                    // 0.03 below the chest's top, the middle link 0.16, and at u = 0.5 it is about
                    // 0.13. The tilt grows with u, so the links follow the curve.
                    float u = float(i) / 8.f * 2.f - 1.f;
                    float x = u * 0.12f, y = chestTop - 0.03f - 0.13f * (1 - u * u);
                    ChamferBox(m, At({x, y, front + 0.012f}, {0, 0, u * 40.f}), {0.04f, 0.025f, 0.025f}, 0.006f, c);
                }
                ChamferBox(m, At({0, chestTop - 0.2f, front + 0.02f}, {0, 0, 45.f}), {0.06f, 0.06f, 0.025f}, 0.01f, k);
                break;
            }
            case AccessoryType::Number: {
                Mesh& m = Acc("chest", a.type);
                // The front copy is turned by 180 degrees, so that it faces away from the chest as
                // the one on the back does. The number on the back is larger.
                Digits(m, At({0, cs.y * 0.45f, front + 0.005f}, {0, 180.f, 0}), a.value, 0.07f, 0.13f, 0.028f, c);
                Digits(m, At({0, cs.y * 0.5f, -front - 0.005f}), a.value, 0.09f, 0.17f, 0.032f, c);
                break;
            }
            case AccessoryType::Stripe: {
                Mesh& m = Acc("chest", a.type);
                // One box around the whole chest, 0.006 outside it on each side, so the stripe
                // shows at the front, back and sides.
                ChamferBox(m, At({0, cs.y * 0.55f, 0}), {cs.x + 0.012f, 0.07f, cs.z + 0.012f}, 0.06f, c, {1.f, 0.95f});
                break;
            }
            case AccessoryType::Collar: {
                Mesh& m = Acc("chest", a.type);
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    // Two flaps mirrored by sx at the front; the block after the loop closes the
                    // collar around the neck.
                    ChamferBox(m, At({sx * 0.06f, chestTop - 0.025f, front - 0.01f}, {-20.f, 0, sx * 35.f}),
                               {0.1f, 0.06f, 0.03f}, 0.008f, c);
                }
                ChamferBox(m, At({0, chestTop, -0.02f}), {0.2f, 0.05f, 0.16f}, 0.015f, c);
                break;
            }
            case AccessoryType::Stethoscope: {
                Mesh& m = Acc("chest", a.type);
                for (int s = 0; s < 2; ++s) {
                    float sx = s == 0 ? -1.f : 1.f;
                    // Two tubes come down from the neck, and a bar over the shoulders joins them
                    // behind it. One more piece leads from the right tube to the disc.
                    ChamferBox(m, At({sx * 0.1f, chestTop - 0.1f, front + 0.012f}, {0, 0, sx * -12.f}),
                               {0.02f, 0.2f, 0.02f}, 0.005f, c);
                }
                ChamferBox(m, At({0, chestTop - 0.015f, 0.0f}), {0.22f, 0.02f, cs.z * 0.9f}, 0.006f, c);
                ChamferBox(m, At({0.08f, chestTop - 0.26f, front + 0.012f}), {0.02f, 0.14f, 0.02f}, 0.005f, c);
                // Turned by 90 degrees about x, so the disc's flat face looks forward.
                Cylinder(m, At({0.08f, chestTop - 0.34f, front + 0.02f}, {90.f, 0, 0}), 0.035f, 0.025f, k, 8);
                break;
            }
        }
    }

    // Strips of cloth around every part; alternate tones make the wrap read at a distance.
    void Bandages(const Color& cloth, const Color& shade) {
        Vec3 cs = prop_.chestSize, bs = prop_.bellySize;
        Mesh& head = Acc("modelHead", AccessoryType::Bandage);
        for (int i = 0; i < 4; ++i) {
            // The strips lie 0.08, 0.20, 0.32 and 0.44 above the bottom of the head; the second is
            // the one left out. They tilt in turn by -6 and 5 degrees, so the wrap looks uneven.
            float y = -headHalf_.y + 0.08f + float(i) * 0.12f;
            if (i == 1) continue;  // leave the eyes free
            ChamferBox(head, At(headCentre_ + Vec3(0, y, 0), {0, 0, (i % 2 ? 5.f : -6.f)}),
                       {prop_.headSize.x + 0.02f, 0.07f, prop_.headSize.z + 0.02f}, 0.07f, i % 2 ? shade : cloth);
        }
        // Closes the wrap over the top of the head, which the strips around it leave open.
        ChamferBox(head, At(headCentre_ + Vec3(0, headHalf_.y + 0.005f, 0)),
                   {prop_.headSize.x - 0.02f, 0.03f, prop_.headSize.z - 0.02f}, 0.01f, cloth);
        Mesh& chest = Acc("chest", AccessoryType::Bandage);
        // The strips around the chest lean alternately by 7 degrees either way.
        for (int i = 0; i < 3; ++i)
            ChamferBox(chest, At({0, 0.05f + float(i) * 0.1f, 0}, {0, 0, i % 2 ? 7.f : -7.f}),
                       {cs.x + 0.015f, 0.05f, cs.z + 0.015f}, 0.06f, shade);
        Mesh& spine = Acc("spine", AccessoryType::Bandage);
        ChamferBox(spine, At({0, bs.y * 0.45f, 0}, {0, 0, 6.f}), {bs.x + 0.02f, 0.05f, bs.z + 0.02f}, 0.05f, shade);
        const char* limbs[] = {"upperArm", "forearm", "thigh", "shin"};
        for (const char* limb : limbs)
            for (int s = 0; s < 2; ++s) {
                // The limb is told by its first letter, which is different for each of the four
                // names. A new limb that shares an initial would get the wrong length and width.
                bool leg = limb[0] == 't' || limb[0] == 's';
                float len = limb[0] == 'u'   ? prop_.upperArmLength
                            : limb[0] == 'f' ? prop_.forearmLength
                            : limb[0] == 't' ? prop_.thighLength
                                             : prop_.shinLength;
                float w = (leg ? prop_.legWidth : prop_.armWidth) + 0.02f;
                Mesh& m = Acc(SideName(limb, s), AccessoryType::Bandage);
                // Two strips per limb, at 0.35 and 0.72 of its length. They tilt against each
                // other, and the tilt is reversed on the other side of the body.
                ChamferBox(m, At({0, -len * 0.35f, 0}, {0, 0, s ? 10.f : -10.f}), {w, 0.045f, w * 1.05f}, 0.02f, shade);
                ChamferBox(m, At({0, -len * 0.72f, 0}, {0, 0, s ? -8.f : 8.f}), {w, 0.045f, w * 1.05f}, 0.02f, shade);
            }
    }
};
}  // namespace

// The temporary Dresser lives until Build has returned, and so do the arguments it refers to. The
// returned parts share ownership of their meshes and need nothing from it afterwards.
std::vector<CharacterPartMesh> DressCharacter(const CharacterLook& look, const CharacterProportions& proportions) {
    return Dresser(look, proportions).Build();
}

}  // namespace qs
