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
    // Read at every frame rather than kept from the last resize event, so the viewport is the drawable's now.
    window_.RefreshSizes();
    drawnW_ = window_.pixelWidth();
    drawnH_ = window_.pixelHeight();
    renderer_->Render(engine, drawnW_, drawnH_);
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
    renderer_->Render(*last_, drawnW_, drawnH_);
    auto px = renderer_->ReadPixels(drawnW_, drawnH_);
    return WritePng(path, drawnW_, drawnH_, px);
}

}  // namespace qs
