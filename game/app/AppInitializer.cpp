#include "game/app/AppInitializer.h"

#include "engine/core/Application.h"
#include "game/persistence/SaveData.h"

namespace qs {

void AppInitializer::Register() { Application::AddStartupHook(&AppInitializer::Initialize); }

void AppInitializer::Initialize() {
    Application::SetTargetFrameRate(TargetFrameRate);
    if (SaveData::PlayerNextSkin() == SkinType::Default) SaveData::LotPlayerNextSkin();
    if (SaveData::EnemyNextSkin() == SkinType::Default) SaveData::LotEnemyNextSkin();
    // Persisted whether or not anything was drawn, so the first launch's defaults reach storage at once.
    SaveData::Apply();
}

}  // namespace qs
