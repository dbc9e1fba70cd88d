/*
 * Plays the states of an AnimatorController on a hierarchy of transforms, one playback clock per
 * layer. Build turns the controller's names into indices and hashes, and BindBones later ties clip
 * tracks to transforms on the first Step or fade interruption that needs them. The play and fade
 * calls just set a layer's current and next playback; Step then takes transitions, advances the
 * clocks, blends the layers from the bottom up, writes the transforms and fires events last.
 * AnimatorSystem runs Step for the enabled animators from an engine hook and tolerates animators
 * being added or removed while it does so.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"

namespace qs {

namespace {
// Bits, so that a bone can gather the channels of several tracks in one mask. Step writes back
// just the channels in the mask and leaves the others to whoever else moves the transform.
constexpr uint8_t ChannelPosition = 1, ChannelRotation = 2, ChannelScale = 4;
// Fades end when their elapsed time is within this of the duration, so that a fade of n frames of dt ends after n
// frames despite float sums.
constexpr float FadeSlack = 1e-4f;
}  // namespace

// 32-bit FNV-1a, with the unsigned product wrapping by design and the result reinterpreted as
// signed. Reading the bytes as unsigned char matters: a sign-extended byte above 127 would flip
// the upper bits of h and give platform-dependent hashes.
int32_t Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return int32_t(h);
}

// Accepts the bare state name or "Layer.State". A hash of 0 matches nothing, so an info whose
// hashes are zero because no state is playing has no name.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    int32_t h = Animator::StringToHash(name);
    return h != 0 && (h == shortNameHash || h == fullPathHash);
}

std::string Animator::Where() const { return "Animator on '" + gameObject().name + "'"; }

// ---- controller ------------------------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // A null controller is allowed and leaves the animator without layers. The version must change
    // with every swap: Step compares it to stop firing events whose names belong to the clips of
    // the previous controller.
    controller_ = std::move(controller);
    ++version_;
    Build();
}

bool Animator::SetController(std::string_view name) {
    auto c = AnimatorControllers::Find(name);
    if (!c) {
        // Once a name: every model of a kind asks for the same controller, and one line says what is missing.
        static std::set<std::string, std::less<>> reported;
        // The failed lookup leaves the present controller playing. The set stops growing at 256
        // names, after which further unknown names return false without a log line.
        if (reported.size() < 256 && reported.insert(std::string(name)).second)
            Debug::LogError(Where() + ": animator controller '" + std::string(name) + "' not found");
        return false;
    }
    SetController(std::move(c));
    return true;
}

// Rebuilds all the runtime state, so playback positions, set parameters and layer weights go back
// to the controller's defaults. Bones are not looked up here; clearing bound_ makes the next Step
// do it.
void Animator::Build() {
    layers_.clear();
    parameters_.clear();
    bound_ = false;
    if (!controller_) return;
    const AnimatorController& c = *controller_;
    // What the controller names and the content lacks, one line for the animator however much it is.
    std::vector<std::string> missing;
    // Kept in the controller's order, so that an index from ParameterIndex fits both this list and
    // the controller's.
    for (auto& p : c.parameters) parameters_.push_back(p.defaultValue);
    for (size_t li = 0; li < c.layers.size(); ++li) {
        const AnimatorLayerData& ld = c.layers[li];
        Layer l;
        l.name = ld.name;
        // The first layer is the base the others blend over, so the weight in its data is ignored.
        l.weight = li == 0 ? 1.f : std::clamp(ld.weight, 0.f, 1.f);
        for (auto& sd : ld.states) {
            // The state points into the controller's data, which controller_ keeps alive. The
            // second hash is of the dotted name, such as "Base Layer.Idle".
            State s{
                &sd, AnimationClips::Find(sd.clip), StringToHash(sd.name), StringToHash(ld.name + "." + sd.name), false,
                {}};
            // A state without a clip is still added: it can be entered, has length 0 and leaves
            // the pose below it as it is. Dropping it would also shift the indices that stateIndex
            // hands out.
            if (!s.clip) missing.push_back(Where() + ": clip '" + sd.clip + "' of state '" + sd.name + "' not found");
            // The state's own setting wins over the clip's, and with neither the state does not
            // loop.
            s.loop = sd.loop.value_or(s.clip ? s.clip->loop : false);
            l.states.push_back(std::move(s));
        }
        auto stateIndex = [&](const std::string& name) {
            for (size_t i = 0; i < ld.states.size(); ++i)
                if (ld.states[i].name == name) return int(i);
            return -1;
        };
        if (!ld.defaultState.empty()) {
            l.defaultState = stateIndex(ld.defaultState);
            if (l.defaultState < 0)
                missing.push_back(Where() + ": default state '" + ld.defaultState + "' of layer '" + ld.name +
                                  "' not found");
        }
        for (auto& td : ld.transitions) {
            // A source of -1 means any state, but stateIndex also gives -1 for an unknown name.
            Transition t{td.from.empty() ? -1 : stateIndex(td.from), stateIndex(td.to), ParameterIndex(td.parameter),
                         td.value, td.duration};
            // Tells the two meanings of -1 apart by the name. Without the first test a transition
            // from a misspelt state would be kept as one from any state.
            if ((!td.from.empty() && t.from < 0) || t.to < 0 || t.parameter < 0) {
                missing.push_back(Where() + ": transition '" + td.from + "' -> '" + td.to + "' on '" + td.parameter +
                                  "' refers to a missing state or parameter");
                continue;
            }
            l.transitions.push_back(t);
        }
        // With no default state the layer starts at -1 and adds nothing to the pose until
        // something is played on it.
        l.current = Playback{l.defaultState, 0, l.defaultState >= 0};
        layers_.push_back(std::move(l));
    }
    Debug::LogWarnings(missing);
}

int Animator::ParameterIndex(std::string_view name) const {
    if (!controller_) return -1;
    for (size_t i = 0; i < controller_->parameters.size(); ++i)
        if (controller_->parameters[i].name == name) return int(i);
    return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = ParameterIndex(name);
    if (i < 0) {
        Debug::LogWarning(Where() + ": parameter '" + std::string(name) + "' does not exist");
        return;
    }
    parameters_[size_t(i)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(name);
    if (i < 0) {
        Debug::LogWarning(Where() + ": parameter '" + std::string(name) + "' does not exist");
        return false;
    }
    return parameters_[size_t(i)];
}

// ---- bones -----------------------------------------------------------------------------------------------

void Animator::Rebind() {
    // For use after the hierarchy has changed. The transforms' values at this moment become the
    // new bind pose, including whatever an earlier Step has written to them.
    if (controller_) BindBones();
}

// Gives each distinct track path one entry in bones_, shared by the states of all layers, and each
// state a list of bindings from its tracks to those entries. The local transforms found here are
// kept as the bind pose that each Step starts from.
void Animator::BindBones() {
    bones_.clear();
    std::vector<std::string> paths, missing;
    for (auto& l : layers_)
        for (auto& s : l.states) {
            s.bindings.clear();
            if (!s.clip) continue;
            for (const BoneTrack& track : s.clip->tracks) {
                auto known = std::find(paths.begin(), paths.end(), track.path);
                int bone = -1;
                if (known != paths.end()) {
                    // paths and bones_ grow together, so the position of a path is also its bone's
                    // index.
                    bone = int(known - paths.begin());
                } else {
                    Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
                    if (!t) {
                        // Several clips tend to name the same bone, so a missing one is reported
                        // for the first clip only. Its tracks get no binding and the rest of the
                        // clip still plays.
                        if (std::find(missing.begin(), missing.end(), track.path) == missing.end()) {
                            missing.push_back(track.path);
                            Debug::LogWarning(Where() + ": bone '" + track.path + "' of clip '" + s.clip->name +
                                              "' not found");
                        }
                        continue;
                    }
                    paths.push_back(track.path);
                    bone = int(bones_.size());
                    // The raw transform pointer is used only after the object reference beside it
                    // has been checked, since the bone may be destroyed while the animator lives
                    // on.
                    bones_.push_back(Bone{RefOf(&t->gameObject()), t,
                                          Pose{t->localPosition(), t->localRotation(), t->localScale()}, 0});
                }
                Bone& b = bones_[size_t(bone)];
                // The mask is the union over all states, not just the playing one. If only a jump
                // moves the pelvis, the pelvis is still written during idle, which returns it to
                // the bind position instead of leaving it where the jump ended.
                if (!track.position.empty()) b.channels |= ChannelPosition;
                if (!track.rotation.empty()) b.channels |= ChannelRotation;
                if (!track.scale.empty()) b.channels |= ChannelScale;
                s.bindings.push_back(Binding{bone, &track});
            }
        }
    size_t n = bones_.size();
    // The blending code indexes these buffers by bone without checking, so they must all have the
    // size of bones_ before LayerPose runs.
    pose_.resize(n);
    bufferA_.resize(n);
    bufferB_.resize(n);
    layerOut_.resize(n);
    for (auto& l : layers_) l.snapshot.resize(n);
    firing_.reserve(16);
    bound_ = true;
}

// ---- playing ---------------------------------------------------------------------------------------------

bool Animator::LayerOk(int layer, const char* what) const {
    if (layer >= 0 && layer < int(layers_.size())) return true;
    Debug::LogWarning(Where() + ": " + what + " on layer " + std::to_string(layer) + ", which does not exist");
    return false;
}

bool Animator::Resolve(std::string_view state, int layer, int& outLayer, int& outState) const {
    return Resolve(StringToHash(state), layer, outLayer, outState);
}

// A negative layer searches from the bottom up and the first match wins; otherwise only the given
// layer is searched. The outputs are set only when it returns true.
bool Animator::Resolve(int32_t hash, int layer, int& outLayer, int& outState) const {
    for (int li = layer < 0 ? 0 : layer; li < int(layers_.size()); ++li) {
        const Layer& l = layers_[size_t(li)];
        for (size_t si = 0; si < l.states.size(); ++si)
            if (l.states[si].shortHash == hash || l.states[si].fullHash == hash) {
                outLayer = li;
                outState = int(si);
                return true;
            }
        if (layer >= 0) break;
    }
    return false;
}

float Animator::StateLength(const State& s) const { return s.clip ? s.clip->length : 0.f; }

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int li, si;
    if (layer >= int(layers_.size()) || !Resolve(state, layer, li, si)) {
        Debug::LogWarning(Where() + ": state '" + std::string(state) + "' not found");
        return;
    }
    PlayResolved(li, si, normalizedTime);
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    int li, si;
    if (layer >= int(layers_.size()) || !Resolve(stateHash, layer, li, si)) {
        Debug::LogWarning(Where() + ": state with hash " + std::to_string(stateHash) + " not found");
        return;
    }
    PlayResolved(li, si, normalizedTime);
}

// Switches at once and drops any fade. Expects valid indices, which Resolve has supplied to the
// public callers.
void Animator::PlayResolved(int layer, int state, float normalizedTime) {
    Layer& l = layers_[size_t(layer)];
    // Asking for the state that already plays keeps its clock and cancels a fade away from it,
    // without firing its start events again. For another state KeepTime means from the start.
    if (normalizedTime == KeepTime) {
        if (l.current.state == state) {
            l.inTransition = false;
            l.next = {};
            return;
        }
        normalizedTime = 0;
    }
    if (!std::isfinite(normalizedTime)) normalizedTime = 0;
    // The clock is in seconds: 0.5 in a clip of 3 s starts at 1.5. The fresh flag lets the next
    // Step fire events lying exactly on the start time.
    l.current = Playback{state, normalizedTime * StateLength(l.states[size_t(state)]), true};
    l.next = {};
    l.inTransition = false;
    l.fromSnapshot = false;
}

void Animator::CrossFadeInFixedTime(std::string_view state, float duration, int layer, float fixedTimeOffset) {
    int li, si;
    if (layer >= int(layers_.size()) || !Resolve(state, layer, li, si)) {
        Debug::LogWarning(Where() + ": state '" + std::string(state) + "' not found");
        return;
    }
    CrossFadeResolved(li, si, duration, fixedTimeOffset);
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTimeOffset) {
    int li, si;
    if (layer >= int(layers_.size()) || !Resolve(state, layer, li, si)) {
        Debug::LogWarning(Where() + ": state '" + std::string(state) + "' not found");
        return;
    }
    const Layer& l = layers_[size_t(li)];
    // The duration is a fraction of the current state's length, so 0.25 while a 2 s clip plays is
    // a fade of 0.5 s. With no current state, or one of length 0, the duration becomes 0 and the
    // switch is immediate.
    float fromLength = l.current.state >= 0 ? StateLength(l.states[size_t(l.current.state)]) : 0.f;
    CrossFadeResolved(li, si, normalizedDuration * fromLength,
                      normalizedTimeOffset * StateLength(l.states[size_t(si)]));
}

void Animator::CrossFadeResolved(int layer, int state, float duration, float offset) {
    Layer& l = layers_[size_t(layer)];
    if (!std::isfinite(offset)) offset = 0;
    // Written as a negation so that NaN also lands here. A fade stored below therefore has a
    // duration above 0, which LayerPose relies on when dividing by it. The offset is in seconds
    // and PlayResolved wants a fraction: 0.3 in a 1.5 s clip is passed as 0.2.
    if (!(duration > 0)) {
        float length = StateLength(l.states[size_t(state)]);
        PlayResolved(layer, state, length > 0 ? offset / length : 0.f);
        return;
    }
    if (l.inTransition) {
        // Interrupting a fade: freeze its blend as the pose to fade from.
        if (!bound_) BindBones();
        for (size_t i = 0; i < bones_.size(); ++i) pose_[i] = bones_[i].bind;  // rebuilt by every Step anyway
        // Must run before next and the fade times are overwritten, as it samples the blend they
        // describe.
        LayerPose(l, pose_, l.snapshot);
        l.fromSnapshot = true;
    } else {
        l.fromSnapshot = false;
    }
    // The current state stays the outgoing one until Step finds the fade complete; until then the
    // target is visible only as the next state.
    l.next = Playback{state, offset, true};
    l.inTransition = true;
    l.fadeDuration = duration;
    l.fadeElapsed = 0;
}

// ---- state info ------------------------------------------------------------------------------------------

AnimatorStateInfo Animator::Info(const Layer& l, const Playback& p) const {
    if (p.state < 0) return {};
    const State& s = l.states[size_t(p.state)];
    AnimatorStateInfo info;
    info.shortNameHash = s.shortHash;
    info.fullPathHash = s.fullHash;
    info.length = StateLength(s);
    // Not wrapped: a looping state that has played two and a half passes reports 2.5. A state of
    // length 0 reports 1, so code waiting for the end of a state does not wait forever.
    info.normalizedTime = info.length > 0 ? p.time / info.length : 1.f;
    info.speed = s.data->speed * speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= int(layers_.size())) return {};
    const Layer& l = layers_[size_t(layer)];
    return Info(l, l.current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= int(layers_.size())) return {};
    const Layer& l = layers_[size_t(layer)];
    return l.inTransition ? Info(l, l.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < int(layers_.size()) && layers_[size_t(layer)].inTransition;
}

bool Animator::HasState(int layer, int32_t stateHash) const {
    int li, si;
    return layer >= 0 && layer < int(layers_.size()) && Resolve(stateHash, layer, li, si);
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == layerName) return int(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < int(layers_.size()) ? layers_[size_t(layer)].weight : 0.f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!LayerOk(layer, "SetLayerWeight")) return;
    if (layer == 0) return;  // the base layer always weighs 1
    layers_[size_t(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

// ---- stepping --------------------------------------------------------------------------------------------

void Animator::SampleInto(std::vector<Pose>& pose, const State& s, float time) const {
    if (!s.clip) return;
    float length = s.clip->length;
    float t;
    if (length <= 0)
        t = 0;
    else if (s.loop) {
        // fmod keeps the sign of the time, so reverse playback needs the correction: -0.25 in a
        // clip of length 1 becomes 0.75.
        t = std::fmod(time, length);
        if (t < 0) t += length;
    } else {
        t = std::clamp(time, 0.f, length);
    }
    // Only channels with keys are overwritten. The others keep what the caller put in the pose,
    // which is how a layer lets the one below show through.
    for (const Binding& b : s.bindings) {
        Pose& p = pose[size_t(b.bone)];
        if (!b.track->position.empty()) p.position = AnimationClip::Sample(b.track->position, t);
        if (!b.track->rotation.empty()) p.rotation = AnimationClip::Sample(b.track->rotation, t);
        if (!b.track->scale.empty()) p.scale = AnimationClip::Sample(b.track->scale, t);
    }
}

// Computes one layer's full pose over base without applying the layer's weight. It uses bufferA_
// and bufferB_ as scratch, and out must already have one entry per bone because the fading branch
// does not resize it.
void Animator::LayerPose(const Layer& l, const std::vector<Pose>& base, std::vector<Pose>& out) {
    if (!l.inTransition) {
        out = base;
        if (l.current.state >= 0) SampleInto(out, l.states[size_t(l.current.state)], l.current.time);
        return;
    }
    if (l.fromSnapshot) {
        // Copied before out is written, since out is this same snapshot when a fade that began
        // from a snapshot is itself interrupted.
        bufferA_ = l.snapshot;
    } else {
        bufferA_ = base;
        if (l.current.state >= 0) SampleInto(bufferA_, l.states[size_t(l.current.state)], l.current.time);
    }
    // Both sides start from base, so a bone that only one of the two states animates fades between
    // that state and the pose below.
    bufferB_ = base;
    SampleInto(bufferB_, l.states[size_t(l.next.state)], l.next.time);
    // For example, 0.05 s into a fade of 0.2 s the target weighs 0.25.
    float w = std::clamp(l.fadeElapsed / l.fadeDuration, 0.f, 1.f);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i].position = glm::mix(bufferA_[i].position, bufferB_[i].position, w);
        out[i].rotation = glm::slerp(bufferA_[i].rotation, bufferB_[i].rotation, w);
        out[i].scale = glm::mix(bufferA_[i].scale, bufferB_[i].scale, w);
    }
}

// Queues the events passed on the way from one time to the other. The range excludes its start,
// because the previous step already covered it, unless includeStart says the playback is new.
// Backward movement fires nothing.
void Animator::CollectEvents(const State& s, float from, float to, bool includeStart) {
    if (!s.clip || s.clip->events.empty() || to < from) return;
    const auto& events = s.clip->events;
    float length = s.clip->length;
    auto collect = [&](float lo, float hi, bool inclusive) {
        for (const AnimationEvent& e : events)
            if ((inclusive ? e.time >= lo : e.time > lo) && e.time <= hi) firing_.push_back(&e.functionName);
    };
    if (!s.loop || length <= 0) {
        // The clock of a state that does not loop runs on past the end, so the range is cut at the
        // length. An event exactly at the end fires on reaching it, and later ranges are empty.
        collect(from, std::min(to, std::max(length, 0.f)), includeStart);
        return;
    }
    double first = std::floor(double(from) / length), last = std::floor(double(to) / length);
    first = std::max(first, last - 64);  // a frame cannot sensibly span more passes than this
    // One range per pass of the clip. With length 1, going from 0.9 to 1.2 gives 0.9 to 1 in pass
    // 0 and 0 to 0.2 in pass 1. Later passes include their start, or events at time 0 would be
    // lost on each wrap.
    for (double c = first; c <= last; ++c) {
        float lo = c == first ? float(from - c * length) : 0.f;
        float hi = c == last ? float(to - c * length) : length;
        collect(lo, hi, c != first || includeStart);
    }
}

void Animator::Step(float dt) {
    if (layers_.empty()) return;
    if (!bound_) BindBones();
    float d = dt * speed;
    firing_.clear();

    for (size_t li = 0; li < layers_.size(); ++li) {
        Layer& l = layers_[li];
        // Automatic transitions wait for a running fade to end, and the first match in the
        // controller's order wins. Skipping those that lead to the current state keeps an
        // any-state transition from restarting its target on each step while the parameter holds.
        if (!l.inTransition)
            for (const Transition& t : l.transitions)
                if ((t.from < 0 || t.from == l.current.state) && t.to != l.current.state &&
                    parameters_[size_t(t.parameter)] == t.value) {
                    CrossFadeResolved(int(li), t.to, t.duration, 0);
                    break;
                }
        auto advance = [&](Playback& p) {
            if (p.state < 0) return;
            const State& s = l.states[size_t(p.state)];
            float from = p.time;
            p.time += d * s.data->speed;
            // A fresh playback is collected even when time stands still, so an event at its start
            // fires on a paused step too. The flag is cleared afterwards so that this happens
            // once.
            if (p.time > from || p.fresh) CollectEvents(s, from, p.time, p.fresh);
            p.fresh = false;
        };
        advance(l.current);
        if (l.inTransition) {
            advance(l.next);
            // The animator's speed scales the fade but the states' own speeds do not. The absolute
            // value lets a fade finish in reverse playback; at speed 0 it stands still.
            l.fadeElapsed += std::abs(d);
            if (l.fadeElapsed + FadeSlack >= l.fadeDuration) {
                // The target is taken over with its clock, so it goes on from the time it reached
                // during the fade.
                l.current = l.next;
                l.next = {};
                l.inTransition = false;
                l.fromSnapshot = false;
            }
        }
    }

    // Starting from the bind pose rather than the last result keeps partial layer weights from
    // accumulating over frames.
    for (size_t i = 0; i < bones_.size(); ++i) pose_[i] = bones_[i].bind;
    for (size_t li = 0; li < layers_.size(); ++li) {
        const Layer& l = layers_[li];
        if (l.current.state < 0 && !l.inTransition) continue;
        float w = li == 0 ? 1.f : l.weight;
        if (w <= 0) continue;
        LayerPose(l, pose_, layerOut_);
        if (w >= 1) {
            // At full weight the layer's pose replaces the one below. A swap saves the copy, and
            // the old pose left in layerOut_ is overwritten by the next LayerPose.
            std::swap(pose_, layerOut_);
        } else {
            for (size_t i = 0; i < pose_.size(); ++i) {
                pose_[i].position = glm::mix(pose_[i].position, layerOut_[i].position, w);
                pose_[i].rotation = glm::slerp(pose_[i].rotation, layerOut_[i].rotation, w);
                pose_[i].scale = glm::mix(pose_[i].scale, layerOut_[i].scale, w);
            }
        }
    }
    for (size_t i = 0; i < bones_.size(); ++i) {
        const Bone& b = bones_[i];
        GameObject* go = b.object.get();
        if (!go || go->IsDestroyed()) continue;
        if (b.channels & ChannelPosition) b.transform->SetLocalPosition(pose_[i].position);
        if (b.channels & ChannelRotation) b.transform->SetLocalRotation(pose_[i].rotation);
        if (b.channels & ChannelScale) b.transform->SetLocalScale(pose_[i].scale);
    }

    // Receivers may play other states or even swap the controller; events of a replaced controller are dropped.
    uint32_t version = version_;
    for (size_t e = 0; e < firing_.size() && version_ == version; ++e) {
        const std::string& name = *firing_[e];
        // Indexed, with the size read again each time, because a receiver may add components to
        // this object during the call.
        const auto& components = gameObject().components();
        for (size_t i = 0; i < components.size() && version_ == version; ++i) {
            Component* c = components[i].get();
            if (c->IsDestroyed()) continue;
            if (auto* r = dynamic_cast<IAnimationEventReceiver*>(c)) r->OnAnimationEvent(name);
        }
    }
    firing_.clear();
}

void Animator::OnEnable() {
    system_ = &Engine::Current().Service<AnimatorSystem>();
    system_->Add(this);
}

void Animator::OnDisable() {
    if (system_) system_->Remove(this);
    system_ = nullptr;
}

// ---- system ----------------------------------------------------------------------------------------------

AnimatorSystem::AnimatorSystem(Engine& engine) : engine_(engine) {
    animators_.reserve(64);
    // The hook captures this, so the destructor must remove it before the system goes away.
    hookId_ = engine_.AddHook(Phase::Animation, 0, [this] { Step(); });
}

AnimatorSystem::~AnimatorSystem() { engine_.RemoveHook(hookId_); }

void AnimatorSystem::Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimatorSystem::Remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    // During a step the slot is only emptied: erasing it would shift the list under the running
    // loop and skip an animator. Step removes the empty slots afterwards.
    if (depth_ > 0) {
        *it = nullptr;
        removed_ = true;
    } else {
        animators_.erase(it);
    }
}

int AnimatorSystem::count() const {
    return int(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a != nullptr; }));
}

void AnimatorSystem::Step() {
    const TimeState& time = engine_.time();
    ++depth_;
    // The count is taken before the loop, so animators added by an event during this pass first
    // step in the next one. Access is by index because such an addition may reallocate the list.
    for (size_t i = 0, n = animators_.size(); i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || !a->IsActiveAndEnabled()) continue;
        a->Step(a->updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    }
    --depth_;
    // Only the outermost call compacts the list, as an outer loop may still be indexing it when a
    // nested one ends.
    if (depth_ == 0 && removed_) {
        std::erase(animators_, nullptr);
        removed_ = false;
    }
}

}  // namespace qs
