/*
 * Turns JSON text into animation clips and animator controllers, checks them and registers the
 * good ones by name. LoadFile fetches the text and hands it to LoadText, which calls Parse and
 * then registers what came back; Parse itself registers nothing. Below Parse, one reader function
 * per kind of object fills a plain struct, passing a child JsonReader down for each list element
 * so that messages carry the element's path. All readers add to one shared error list and mostly
 * carry on after a problem, so a single load reports many mistakes. ReadRecords watches that
 * list's size to drop a faulty record while keeping its neighbours.
 */
#include "engine/anim/AnimationLoader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "engine/core/Log.h"
#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"

namespace qs::AnimationLoader {

namespace {
// What a reader needs to make child readers for list elements. The error list belongs to Parse's
// caller, and every child must get this same one, or ReadRecords would miss errors found deeper
// down.
struct Reading {
    std::string file;
    std::vector<std::string>* errors;
};

// Member("clips[2]", "name") gives "clips[2].name"; at the root, where the path is empty, the key
// stands alone without a leading dot.
std::string Member(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string Item(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// A list longer than max is refused before any entry is read; true when it is within.
bool WithinCount(JsonReader& r, const std::string& path, const Json& list, size_t max) {
    if (list.size() <= max) return true;
    return r.FailAt(path, list,
                    "expected at most " + std::to_string(max) + " entries, not " + std::to_string(list.size()));
}

// Reports every unknown field, not just the first: FailAt stands left of && so that it still runs
// once good is false. The readers ignore the result, because the logged error is enough to have
// the whole record dropped.
bool OnlyKnownFields(JsonReader& r, std::initializer_list<std::string_view> known) {
    bool good = true;
    for (auto it = r.value().begin(); it != r.value().end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            good = r.FailAt(Member(r.path(), it.key()), it.value(), "unknown field") && good;
    return good;
}

// A list of keys [time, v1, ..., vn]; times are not negative and never decrease.
template <class Add>
void ReadKeys(JsonReader& track, const char* key, int values, const char* shape, Add&& add) {
    // Callers test Has(key) first, so the member exists here.
    const Json& list = track.value()[key];
    std::string path = Member(track.path(), key);
    if (!list.is_array()) {
        track.FailAt(path, list, "expected a list of keys " + std::string(shape));
        return;
    }
    if (!WithinCount(track, path, list, Limits::Keys)) return;
    // Holds the time of the last accepted key. Refused keys don't move it: with times 0, 2, 1, 1.5
    // both 1 and 1.5 are refused against 2. Equal times pass.
    float previous = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& k = list[i];
        std::string at = Item(path, i);
        if (!k.is_array() || int(k.size()) != values + 1) {
            track.FailAt(at, k, "expected a key " + std::string(shape));
            continue;
        }
        // Room for the time and up to four values, the size of a quaternion key. The size check
        // above keeps j inside the array, so a key shape with more than four values needs a larger
        // one.
        float v[5] = {};
        bool numbers = true;
        for (size_t j = 0; j < k.size(); ++j) {
            // Finiteness is tested after the conversion to float, since a valid JSON number such
            // as 1e39 is too large for a float.
            if (!k[j].is_number() || !std::isfinite(k[j].get<float>())) {
                track.FailAt(Item(at, j), k[j], "expected a finite number");
                numbers = false;
                break;
            }
            v[j] = k[j].get<float>();
        }
        if (!numbers) continue;
        if (v[0] < 0) {
            track.FailAt(Item(at, 0), k[0], "key time must not be negative");
            continue;
        }
        if (v[0] > Limits::Seconds) {
            track.FailAt(Item(at, 0), k[0], "key time must be at most 60 s");
            continue;
        }
        if (v[0] < previous) {
            track.FailAt(Item(at, 0), k[0], "key times must not decrease");
            continue;
        }
        previous = v[0];
        add(at, k, v);
    }
}

void ReadTrack(JsonReader& r, BoneTrack& out) {
    if (!r.value().is_object()) {
        r.Fail("expected an object");
        return;
    }
    OnlyKnownFields(r, {"path", "position", "rotation", "quaternion", "scale"});
    r.Required("path", out.path);
    if (r.Has("position"))
        ReadKeys(r, "position", 3, "[time, x, y, z]", [&](const std::string&, const Json&, const float* v) {
            out.position.push_back({v[0], {v[1], v[2], v[3]}});
        });
    if (r.Has("scale"))
        ReadKeys(r, "scale", 3, "[time, x, y, z]", [&](const std::string&, const Json&, const float* v) {
            out.scale.push_back({v[0], {v[1], v[2], v[3]}});
        });
    // The two forms fill the same out.rotation, so reading both would mix two key lists, each
    // ordered only within itself.
    if (r.Has("rotation") && r.Has("quaternion")) {
        r.FailAt(Member(r.path(), "quaternion"), r.value()["quaternion"],
                 "a track has \"rotation\" or \"quaternion\", not both");
        return;
    }
    if (r.Has("rotation"))
        ReadKeys(r, "rotation", 3, "[time, x, y, z] in degrees", [&](const std::string&, const Json&, const float* v) {
            // Degrees become a quaternion at load time, so out.rotation has one format whichever
            // form the file uses.
            out.rotation.push_back({v[0], Math::Euler(Vec3{v[1], v[2], v[3]})});
        });
    if (r.Has("quaternion"))
        ReadKeys(r, "quaternion", 4, "[time, x, y, z, w]", [&](const std::string& at, const Json& k, const float* v) {
            // The file lists x, y, z, w but the constructor takes w first, hence v[4] in front:
            // the key [0.5, 0, 0, 0, 1] is the identity rotation at 0.5 s.
            Quat q(v[4], v[1], v[2], v[3]);
            float len = glm::length(q);
            if (len < 1e-6f) {
                r.FailAt(at, k, "a rotation quaternion must not be zero");
                return;
            }
            // Scaled to unit length, so [0, 0, 0, 0, 2] is stored as w = 1. The test above keeps
            // this from dividing by a length near zero.
            out.rotation.push_back({v[0], q / len});
        });
}

void ReadEvent(JsonReader& r, AnimationEvent& out) {
    if (!r.value().is_object()) {
        r.Fail("expected an object");
        return;
    }
    OnlyKnownFields(r, {"time", "function"});
    if (r.Required("time", out.time) && out.time < 0)
        r.FailAt(Member(r.path(), "time"), r.value()["time"], "event time must not be negative");
    else if (out.time > Limits::Seconds)
        r.FailAt(Member(r.path(), "time"), r.value()["time"], "event time must be at most 60 s");
    if (r.Required("function", out.functionName) && out.functionName.empty())
        r.FailAt(Member(r.path(), "function"), r.value()["function"], "the function name must not be empty");
}

// Reads a list member with one reader per element.
template <class T, class ReadOne>
void ReadList(JsonReader& r, const Reading& ctx, const char* key, size_t max, std::vector<T>& out, ReadOne&& readOne) {
    // An absent list is no error and leaves out empty; a caller that requires the list has to
    // check for it itself.
    if (!r.Has(key)) return;
    const Json& list = r.value()[key];
    std::string path = Member(r.path(), key);
    if (!list.is_array()) {
        r.FailAt(path, list, "expected a list");
        return;
    }
    if (!WithinCount(r, path, list, max)) return;
    for (size_t i = 0; i < list.size(); ++i) {
        JsonReader child(list[i], ctx.file, Item(path, i), ctx.errors);
        // Added before it is read, and kept even when reading fails, so out[i] always matches
        // list[i]. ReadLayer depends on this when it goes from a state or transition back to its
        // JSON by index. The empty parentheses also value-initialise the element, which starts an
        // event's time at 0 although the field has no initializer.
        out.emplace_back();
        readOne(child, out.back());
    }
}

void ReadClip(JsonReader& r, const Reading& ctx, AnimationClip& out) {
    if (!r.value().is_object()) {
        r.Fail("expected an object");
        return;
    }
    OnlyKnownFields(r, {"name", "length", "loop", "tracks", "events"});
    if (r.Required("name", out.name) && out.name.empty())
        r.FailAt(Member(r.path(), "name"), r.value()["name"], "must not be empty");
    bool hasLength = r.Has("length");
    if (hasLength && r.Optional("length", out.length) && !(out.length > 0 && out.length <= Limits::Seconds))
        r.FailAt(Member(r.path(), "length"), r.value()["length"], "must be more than 0 and at most 60 seconds");
    r.Optional("loop", out.loop);
    ReadList(r, ctx, "tracks", Limits::Tracks, out.tracks,
             [](JsonReader& t, BoneTrack& track) { ReadTrack(t, track); });
    ReadList(r, ctx, "events", Limits::Events, out.events,
             [](JsonReader& e, AnimationEvent& event) { ReadEvent(e, event); });

    // Time of the latest key or event. For a channel back() is enough, because ReadKeys accepts
    // only times that don't decrease; events are still in file order here, so each one is looked
    // at.
    float last = 0;
    for (auto& t : out.tracks) {
        if (!t.position.empty()) last = std::max(last, t.position.back().time);
        if (!t.rotation.empty()) last = std::max(last, t.rotation.back().time);
        if (!t.scale.empty()) last = std::max(last, t.scale.back().time);
    }
    for (auto& e : out.events) last = std::max(last, e.time);
    if (!hasLength) {
        // Without a given length the clip ends at its last key or event: tracks ending at 1.2 s
        // and an event at 1.5 s give 1.5. A clip with neither gets length 0.
        out.length = last;
    } else if (out.length > 0 && last > out.length + 1e-4f) {
        // The 1e-4 s of slack absorbs rounding: with length 1, a key at 1.00005 passes and one at
        // 1.001 doesn't. A zero or negative length was reported above and isn't reported again
        // here.
        r.FailAt(Member(r.path(), "length"), r.value()["length"],
                 "a key or event comes later, at " + std::to_string(last) + " s");
    }
    // AnimationClip promises events by ascending time, while the file may list them in any order.
    // The stable sort keeps events of equal time in file order.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void ReadState(JsonReader& r, AnimatorStateData& out) {
    if (!r.value().is_object()) {
        r.Fail("expected an object");
        return;
    }
    OnlyKnownFields(r, {"name", "clip", "speed", "loop"});
    if (r.Required("name", out.name) && out.name.empty())
        r.FailAt(Member(r.path(), "name"), r.value()["name"], "must not be empty");
    // The clip name isn't looked up here, so a state may name a clip that hasn't been registered.
    r.Required("clip", out.clip);
    r.OptionalWithin("speed", out.speed, -Limits::Speed, Limits::Speed);
    if (r.Has("loop")) {
        // Read into a local so that out.loop is assigned only when the file gives a readable
        // value, and otherwise keeps its default.
        bool loop = false;
        if (r.Optional("loop", loop)) out.loop = loop;
    }
}

void ReadTransition(JsonReader& r, AnimatorTransitionData& out) {
    if (!r.value().is_object()) {
        r.Fail("expected an object");
        return;
    }
    OnlyKnownFields(r, {"from", "to", "when", "equals", "duration"});
    // May be left out, unlike "to" and "when". The names are checked in ReadLayer, where the
    // layer's states and the controller's parameters are known.
    r.Optional("from", out.from);
    r.Required("to", out.to);
    r.Required("when", out.parameter);
    r.Optional("equals", out.value);
    if (r.Optional("duration", out.duration) && (out.duration < 0 || out.duration > Limits::BlendSeconds))
        r.FailAt(Member(r.path(), "duration"), r.value()["duration"], "must be within 0 ... 10 seconds");
}

void ReadLayer(JsonReader& r, const Reading& ctx, size_t index, const std::vector<AnimatorParameterData>& parameters,
               AnimatorLayerData& out) {
    if (!r.value().is_object()) {
        r.Fail("expected an object");
        return;
    }
    OnlyKnownFields(r, {"name", "default", "weight", "states", "transitions"});
    // Only the first layer may go without a name.
    if (index == 0)
        r.Optional("name", out.name);
    else
        r.Required("name", out.name);
    if (r.Optional("weight", out.weight) && (out.weight < 0 || out.weight > 1))
        r.FailAt(Member(r.path(), "weight"), r.value()["weight"], "must be between 0 and 1");
    ReadList(r, ctx, "states", Limits::States, out.states,
             [](JsonReader& s, AnimatorStateData& state) { ReadState(s, state); });
    ReadList(r, ctx, "transitions", Limits::Transitions, out.transitions,
             [](JsonReader& t, AnimatorTransitionData& tr) { ReadTransition(t, tr); });

    // Used only after the whole state list is read, so the default and the transitions may name a
    // state from anywhere in the list.
    auto hasState = [&](const std::string& name) {
        return std::any_of(out.states.begin(), out.states.end(), [&](auto& s) { return s.name == name; });
    };
    // Each state is compared with the earlier ones, so the error lands on the later duplicate; a
    // third state of the same name is reported twice, once per earlier match. Empty names are left
    // out, as ReadState has already reported them.
    for (size_t i = 0; i < out.states.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (out.states[i].name == out.states[j].name && !out.states[i].name.empty())
                r.FailAt(Member(Item(Member(r.path(), "states"), i), "name"), r.value()["states"][i]["name"],
                         "a state of that name exists already in this layer");
    if (r.Optional("default", out.defaultState) && !out.defaultState.empty() && !hasState(out.defaultState))
        r.FailAt(Member(r.path(), "default"), r.value()["default"], "no state of that name in this layer");
    // Empty names are skipped: they were either optional or reported by the field's own check. A
    // non-empty name that matches nothing is an error, which costs the whole controller, not just
    // this transition.
    for (size_t i = 0; i < out.transitions.size(); ++i) {
        const AnimatorTransitionData& t = out.transitions[i];
        std::string at = Item(Member(r.path(), "transitions"), i);
        const Json& j = r.value()["transitions"][i];
        if (!t.from.empty() && !hasState(t.from))
            r.FailAt(Member(at, "from"), j["from"], "no state of that name in this layer");
        if (!t.to.empty() && !hasState(t.to))
            r.FailAt(Member(at, "to"), j["to"], "no state of that name in this layer");
        if (!t.parameter.empty() &&
            std::none_of(parameters.begin(), parameters.end(), [&](auto& p) { return p.name == t.parameter; }))
            r.FailAt(Member(at, "when"), j["when"], "no parameter of that name");
    }
}

void ReadController(JsonReader& r, const Reading& ctx, AnimatorController& out) {
    if (!r.value().is_object()) {
        r.Fail("expected an object");
        return;
    }
    OnlyKnownFields(r, {"name", "parameters", "layers"});
    if (r.Required("name", out.name) && out.name.empty())
        r.FailAt(Member(r.path(), "name"), r.value()["name"], "must not be empty");
    // Parameters must be read before the layers, because ReadLayer checks each transition's "when"
    // against out.parameters. This is the order of the code; in the file the two members may come
    // either way round.
    ReadList(r, ctx, "parameters", Limits::Parameters, out.parameters, [](JsonReader& p, AnimatorParameterData& param) {
        if (!p.value().is_object()) {
            p.Fail("expected an object");
            return;
        }
        OnlyKnownFields(p, {"name", "default"});
        p.Required("name", param.name);
        p.Optional("default", param.defaultValue);
    });
    if (!r.Has("layers")) {
        // There is no value to point at, so an empty Json stands in for it.
        r.FailAt(Member(r.path(), "layers"), Json(), "missing");
        return;
    }
    const Json& layers = r.value()["layers"];
    if (!layers.is_array() || layers.empty()) {
        r.FailAt(Member(r.path(), "layers"), layers, "expected a list of at least one layer");
        return;
    }
    if (!WithinCount(r, Member(r.path(), "layers"), layers, Limits::Layers)) return;
    // Not done through ReadList, since layers are required and ReadLayer needs the index to tell
    // the first layer from the rest.
    for (size_t i = 0; i < layers.size(); ++i) {
        JsonReader child(layers[i], ctx.file, Item(Member(r.path(), "layers"), i), ctx.errors);
        out.layers.emplace_back();
        ReadLayer(child, ctx, i, out.parameters, out.layers.back());
    }
}

// Reads every element of a top-level list; elements with errors are dropped.
template <class T, class ReadOne>
void ReadRecords(JsonReader& root, const Reading& ctx, const char* key, std::vector<T>& out, ReadOne&& readOne) {
    if (!root.Has(key)) return;
    const Json& list = root.value()[key];
    if (!list.is_array()) {
        root.FailAt(key, list, "expected a list");
        return;
    }
    if (!WithinCount(root, key, list, Limits::Records)) return;
    for (size_t i = 0; i < list.size(); ++i) {
        // Every nested reader appends to this same list, so a changed size afterwards means an
        // error somewhere inside this record, however deep.
        size_t before = ctx.errors->size();
        JsonReader child(list[i], ctx.file, Item(key, i), ctx.errors);
        T record;
        readOne(child, record);
        // Comes before the duplicate check, so a dropped record doesn't occupy its name: if the
        // first "walk" has an error, a correct second "walk" is still taken. Between two good ones
        // the first wins.
        if (ctx.errors->size() != before) continue;
        bool duplicate = std::any_of(out.begin(), out.end(), [&](const T& o) { return o.name == record.name; });
        if (duplicate) {
            root.FailAt(Member(Item(key, i), "name"), list[i]["name"],
                        "a record of that name exists already in this file");
            continue;
        }
        out.push_back(std::move(record));
    }
}
}  // namespace

// Appends to the three vectors without clearing them. Text that isn't valid JSON gives a single
// error and no records; otherwise the good records are delivered even when errors is not empty.
void Parse(std::string_view text, const std::string& file, std::vector<AnimationClip>& clips,
           std::vector<AnimatorController>& controllers, std::vector<std::string>& errors) {
    std::string why;
    Json root = JsonText::Parse(text, &why);
    if (root.is_discarded()) {
        errors.push_back(file + ": " + why);
        return;
    }
    Reading ctx{file, &errors};
    JsonReader r(root, file, "", &errors);
    if (!root.is_object()) {
        r.Fail("expected an object with \"clips\" and \"controllers\"");
        return;
    }
    OnlyKnownFields(r, {"clips", "controllers"});
    ReadRecords(r, ctx, "clips", clips, [&](JsonReader& c, AnimationClip& clip) { ReadClip(c, ctx, clip); });
    ReadRecords(r, ctx, "controllers", controllers,
                [&](JsonReader& c, AnimatorController& controller) { ReadController(c, ctx, controller); });
}

// Errors don't stop registration: with three clips, one of them holding two bad keys, the result
// is 2 clips and 2 errors. A caller that needs the whole file must look at errors, not just at the
// counts.
Result LoadText(std::string_view text, const std::string& file) {
    std::vector<AnimationClip> clips;
    std::vector<AnimatorController> controllers;
    std::vector<std::string> errors;
    Parse(text, file, clips, controllers, errors);
    Debug::LogErrors(errors);
    Result result;
    result.errors = int(errors.size());
    for (auto& c : clips) {
        // Copied out first because the order in which arguments are evaluated isn't fixed: passing
        // c.name next to std::move(c) could read the name after the clip was moved from.
        std::string name = c.name;
        AnimationClips::Register(std::move(name), std::move(c));
        ++result.clips;
    }
    for (auto& c : controllers) {
        AnimatorControllers::Register(std::move(c));
        ++result.controllers;
    }
    return result;
}

// An unreadable file registers nothing and counts as one error. Otherwise the path doubles as the
// file name in the messages.
Result LoadFile(const std::string& path) {
    std::string text;
    if (!Resources::ReadText(path, text)) {
        Result r;
        r.errors = 1;
        return r;
    }
    return LoadText(text, path);
}

}  // namespace qs::AnimationLoader
