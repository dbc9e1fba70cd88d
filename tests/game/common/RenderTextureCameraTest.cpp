/*
 * Checks that adding the component gives the camera on the same object a target texture of the
 * requested size at once, without an engine step, and that an object without a camera only gets a
 * logged message.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/common/RenderTextureCamera.h"

namespace qs {

TEST(RenderTextureCamera, GivesItsCameraATextureOfItsSize) {
    Engine e;
    auto* go = GameObject::Create("PreviewCamera");
    Camera* camera = go->AddComponent<Camera>();
    go->AddComponent<RenderTextureCamera>(320, 480);
    ASSERT_NE(camera->targetTexture, nullptr);
    EXPECT_EQ(camera->targetTexture->width(), 320);
    EXPECT_EQ(camera->targetTexture->height(), 480);
    EXPECT_EQ(camera->targetTexture->depth, 24);

    LogCapture log;
    GameObject::Create("NoCamera")->AddComponent<RenderTextureCamera>(64, 64);
    EXPECT_TRUE(log.Contains("has no camera"));
}

}  // namespace qs
