/*
 * Turns the set-piece records of BackgroundMaster into templates and shows one coloured instance
 * at a time. Register makes a template per shape; Load removes the old piece, instantiates the new
 * one under this object, then tints its renderers, the main camera and the fog. The pieces share
 * one material and carry their tint in property blocks, so one template serves every colour
 * scheme.
 */
#include "game/core/StageBackgroundLoader.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/data/StageBackgroundMeshes.h"

namespace qs {

namespace {
// Used for log messages. A value missing from the table is written as its number, so 7 becomes
// "7".
std::string ShapeName(BackgroundShape shape) {
    for (auto& [name, value] : BackgroundShapeNames())
        if (value == shape) return name;
    return std::to_string(int(shape));
}
std::string ColorName(BackgroundColor color) {
    for (auto& [name, value] : BackgroundColorNames())
        if (value == color) return name;
    return std::to_string(int(color));
}

MaterialPtr SetPieceMaterial() {
    static const MaterialPtr material = Material::Create(Color(1, 1, 1, 1), "SetPiece");
    return material;
}
}  // namespace

// The part names matter beyond this function: Load decides between floor and wall colour by
// comparing the child's name with "Floor".
GameObject* StageBackgroundSetPieces::Build(const BackgroundShapeData& shape, Transform* parent) {
    GameObject* root = GameObject::Create(shape.Template, parent);
    for (const BackgroundPartData& part : shape.Parts) {
        GameObject* o = GameObject::Create(part.Name, &root->transform());
        o->transform().SetLocalPosition(part.Position);
        o->transform().SetLocalEulerAngles(part.Rotation);
        o->transform().SetLocalScale(part.Scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = StageBackgroundMeshes::Unit(part.Primitive);
        r->material = SetPieceMaterial();
        // The floor takes the others' shadows; it casts none of its own onto the backdrop.
        r->castShadows = part.Name != "Floor";
        if (r->castShadows) o->AddComponent<BlobShadow>();
    }
    return root;
}

void StageBackgroundSetPieces::Register() {
    for (const BackgroundShapeData& shape : BackgroundMaster::Instance().Shapes) {
        // Skipping names already registered makes repeated calls harmless.
        if (shape.Template.empty() || Template::Find(shape.Template)) continue;
        // The record is captured by value, so the template keeps its own copy of the layout.
        Template::Register(shape.Template, [shape](Transform* parent) { return Build(shape, parent); });
    }
}

void StageBackgroundLoader::Awake() { StageBackgroundSetPieces::Register(); }

void StageBackgroundLoader::Load(BackgroundShape shape, BackgroundColor color) {
    if (GameObject* old = bg_.get()) Destroy(old);
    // Cleared at once so that bg() is empty, not the old piece, if one of the returns below is
    // taken.
    bg_.reset();

    StageBackgroundSetPieces::Register();
    Template t = BackgroundShapeExtensions::GetTemplate(shape);
    if (!t) {
        Debug::LogError("Background shape [" + ShapeName(shape) + "] not found");
        return;
    }
    GameObject* piece = Instantiate(t, &transform());
    if (!piece) return;
    bg_ = RefOf(piece);

    const BackgroundColorData* data = BackgroundColorExtensions::GetColorData(color);
    // With an unknown colour the piece stays up untinted, and the camera and fog keep their
    // previous colours.
    if (!data) {
        Debug::LogError("Background color [" + ColorName(color) + "] not found");
        return;
    }
    std::vector<Renderer*> renderers;
    piece->GetComponentsInChildren(renderers);
    for (Renderer* r : renderers) {
        const Color& tint = r->gameObject().name == "Floor" ? data->Floor : data->Wall;
        // The renderer's block is read first so that only the colour changes and its other
        // properties survive. The one mpb_ is reused for each renderer in turn.
        r->GetPropertyBlock(mpb_);
        mpb_.SetColor(ColorProperty, tint);
        r->SetPropertyBlock(mpb_);
    }
    // A missing camera costs only the clear colour; the fog below is still set.
    if (Camera* cam = Camera::main())
        cam->backgroundColor = data->Camera;
    else
        Debug::LogWarning("StageBackgroundLoader: no main camera to take the background colour");
    RenderSettings::Current().fog.color = data->Fog;
}

}  // namespace qs
