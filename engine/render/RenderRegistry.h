#pragma once
// What the backend draws: the enabled cameras, lights, renderers, outline markers and blob shadows of the current
// engine, in the order they were enabled. Components add and remove themselves.
#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"

namespace qs {

class Camera;
class Light;
class Renderer;
class Outline;
class BlobShadow;

class RenderRegistry : public EngineService {
public:
    explicit RenderRegistry(Engine&) {}
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<Renderer*> renderers;
    std::vector<Outline*> outlines;
    std::vector<BlobShadow*> blobShadows;

    static RenderRegistry& Current() { return Engine::Current().Service<RenderRegistry>(); }
    template <class T>
    static void Add(std::vector<T*>& v, T* item) {
        if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& v, T* item) {
        std::erase(v, item);
    }
};

}  // namespace qs
