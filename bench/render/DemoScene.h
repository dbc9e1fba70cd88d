#pragma once
// A test scene that exercises every part of the renderer: lit flat-shaded meshes with fog and blob shadows, an
// outlined figure and its ghost, gradient bullet paths, particles, a render-texture preview and the UI canvas.
namespace qs {
class Engine;
struct DemoScene {
    int extraMeshes = 24;  // pillars and crates around the arena
    bool animate = true;   // particles burst again and the figure sways
};
void BuildDemoScene(Engine& engine, const DemoScene& options);
}  // namespace qs
