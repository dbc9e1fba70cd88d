#pragma once
// A throw-away content directory for tests: files are written into it, Resources reads from it while the
// fixture lives, and the shipped content directory comes back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources/Resources.h"
#include "game/data/BackgroundMaster.h"
#include "game/data/GameSettings.h"
#include "tests/support/ScratchDir.h"

namespace qs {

class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        original = Resources::ContentDir();
        UseContent(dir.string());
    }
    void TearDown() override { UseContent(original); }

    static void UseContent(const std::string& dir) {
        Resources::SetContentDir(dir);
        GameSettings::Reset();
        BackgroundMaster::Reset();
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / (name + ".json"), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / (name + ".json"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string ShippedContentDir() { return std::string(QS_SOURCE_DIR) + "/content"; }

    test::ScratchDir scratch;
    const std::filesystem::path dir{scratch.path()};
    std::string original;
};

}  // namespace qs
