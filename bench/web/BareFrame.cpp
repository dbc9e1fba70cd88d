// The bare page of the browser frame benchmark: an SDL2 window with the game's GL attributes, cleared and
// swapped once per animation frame, and nothing else. What the browser spends on it is the floor the game's
// frame is held against (bench/web/frame_bench.mjs).
#include <SDL.h>
#include <emscripten.h>

#include <GLES3/gl3.h>

namespace {
SDL_Window* gWindow = nullptr;
int gFrame = 0;

void Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(gWindow, &w, &h);
    glViewport(0, 0, w, h);
    const float pulse = float(gFrame++ % 120) / 120.f;  // a changing colour, so no frame can be skipped as unchanged
    glClearColor(0.1f, 0.13f, 0.2f + 0.1f * pulse, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(gWindow);
}
}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    gWindow = SDL_CreateWindow("bare frame", 0, 0, 540, 960,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!gWindow || !SDL_GL_CreateContext(gWindow)) return 1;
    emscripten_set_main_loop(&Frame, 0, true);
    return 0;
}
