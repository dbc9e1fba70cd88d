#pragma once
// The unit solids that set pieces (and other prop models) are put together from: each fitted in the unit cube
// centred on its origin, flat-shaded and white, so a part's scale is its size and its renderer's tint its colour.
#include "engine/render/Mesh.h"
#include "game/data/BackgroundMaster.h"

namespace qs::StageBackgroundMeshes {

// Shared per process; never edit the returned mesh.
MeshPtr Unit(BackgroundPrimitive primitive);

// One mesh of a prop model (weapons, bullets) put together from the unit solids, each part placed and tinted.
MeshPtr Model(const std::vector<PrimitivePartData>& parts);

}  // namespace qs::StageBackgroundMeshes
