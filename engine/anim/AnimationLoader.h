#pragma once
// Loads animation clips and animator controllers from JSON and registers them in AnimationClips and
// AnimatorControllers. A broken clip or controller is logged (file, field, value) and skipped; the rest loads.
//
// {
//   "clips": [{
//     "name": "Idle",                 required, unique in the file
//     "length": 1.0,                  seconds > 0; optional, default: the last key or event time
//     "loop": true,                   optional, default false
//     "tracks": [{
//       "path": "pelvis/spine",       bone below the animated object; "" is the object itself
//       "position":   [[t, x, y, z], ...],      local position keys, times ascending, within the length
//       "rotation":   [[t, x, y, z], ...],      local Euler degrees (applied z, x, y), or instead
//       "quaternion": [[t, x, y, z, w], ...],   local rotation quaternions
//       "scale":      [[t, x, y, z], ...]
//     }],                             keys blend linearly; rotations slerp the short way between keys
//     "events": [{"time": 0.3, "function": "OnVoidEvent"}]
//   }],
//   "controllers": [{
//     "name": "Player",
//     "parameters": [{"name": "Running", "default": false}],      bool parameters
//     "layers": [{
//       "name": "Base Layer",         optional for the first layer
//       "default": "Idle",            optional state entered at start
//       "weight": 1,                  layers above the first: 0..1
//       "states": [{"name": "Idle", "clip": "Idle", "speed": 1, "loop": true}],   speed, loop optional
//       "transitions": [{"from": "Idle", "to": "Run", "when": "Running", "equals": true, "duration": 0.2}]
//     }]                              "from" optional (any state), "equals" default true, "duration" default 0.25
//   }]
// }
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace qs::AnimationLoader {

// The most a file may hold, far past the game's own (22 clips a file, 17 tracks a clip, 77 keys a track, 3
// events, 3.6 s; 3 controllers, 23 states a layer): a broken file must not cost seconds to read or to play.
// Beyond them the list or the value is an error.
struct Limits {
    static constexpr size_t Records = 256;       // clips, and controllers, in a file
    static constexpr size_t Tracks = 128;        // a clip's
    static constexpr size_t Keys = 4096;         // a track's, of each kind
    static constexpr size_t Events = 64;         // a clip's
    static constexpr size_t Parameters = 64;     // a controller's
    static constexpr size_t Layers = 8;          // a controller's
    static constexpr size_t States = 256;        // a layer's
    static constexpr size_t Transitions = 1024;  // a layer's
    static constexpr float Seconds = 60.f;       // a clip's length, and a key's or an event's time
    static constexpr float Speed = 10.f;         // a state's playback speed, either way
    static constexpr float BlendSeconds = 10.f;  // a transition's duration
};

struct Result {
    int clips = 0;        // registered
    int controllers = 0;  // registered
    int errors = 0;
    bool ok() const { return errors == 0; }
};

// Parses without registering; errors (each naming file, field and value) are appended, not logged.
void Parse(std::string_view text, const std::string& file, std::vector<AnimationClip>& clips,
           std::vector<AnimatorController>& controllers, std::vector<std::string>& errors);

// Parses, logs every error and registers what is valid.
Result LoadText(std::string_view text, const std::string& file);
Result LoadFile(const std::string& path);

}  // namespace qs::AnimationLoader
