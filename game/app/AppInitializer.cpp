/*
 * Queues a start-up hook that sets the frame rate target, then has Inventory draw any missing next
 * skins.
 */
#include "game/app/AppInitializer.h"

#include "engine/core/Application.h"
#include "game/progress/Inventory.h"

namespace qs {

void AppInitializer::Register() { Application::AddStartupHook(&AppInitializer::Initialize); }

void AppInitializer::Initialize() {
    Application::SetTargetFrameRate(TargetFrameRate);
    Inventory::DrawMissingNextSkins();
}

}  // namespace qs
