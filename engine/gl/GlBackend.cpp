#include "engine/gl/GlBackend.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace qs {

GlBackend::~GlBackend() { Close(); }

bool GlBackend::Open(const WindowOptions& options) {
    if (!window_.Open(options)) return false;
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->Init()) {
        Close();
        return false;
    }
    return true;
}

void GlBackend::Close() {
    renderer_.reset();  // GL objects go while the context lives
    window_.Close();
    last_ = nullptr;
}

void GlBackend::Draw(Engine& engine) {
    if (!renderer_) return;
    last_ = &engine;
    renderer_->Render(engine, window_.pixelWidth(), window_.pixelHeight());
}

void GlBackend::RenderFrame(Engine& engine) {
    Draw(engine);
    window_.Swap();
}

bool GlBackend::Screenshot(const std::string& path) {
    if (!renderer_ || !last_) {
        Debug::LogError("Screenshot: nothing has been drawn yet");
        return false;
    }
    renderer_->Render(*last_, window_.pixelWidth(), window_.pixelHeight());
    auto px = renderer_->ReadPixels(window_.pixelWidth(), window_.pixelHeight());
    return WritePng(path, window_.pixelWidth(), window_.pixelHeight(), px);
}

}  // namespace qs
