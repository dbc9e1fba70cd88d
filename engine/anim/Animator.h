#pragma once
// The animator: plays the states of an AnimatorController on the bones below its object, once per frame in
// Phase::Animation (after Update, before IK and LateUpdate).
//
// Time: a state's time grows with the frame's delta time × animator speed × state speed; its normalized time is
// time / clip length and keeps growing past 1 (1.5 = one and a half passes, for looping and one-shot clips alike;
// a one-shot clip holds its last pose). Play switches at once; a cross-fade blends linearly from the old pose to the
// new state over its duration, and the new state becomes current only when the fade ends (meanwhile it is the
// "next" state). Bone channels that no clip of the controller animates are never written; a channel animated by
// some clip but not by the playing one goes back to the bone's pose at bind time.
// Events fire in the frame their clip time is reached, once per pass (also across loop wraps and when one frame
// skips over several), by calling IAnimationEventReceiver components on the animator's object.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace qs {

class AnimatorSystem;

// Components on the animator's object that receive animation events by function name.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& functionName) = 0;
};

struct AnimatorStateInfo {
    int32_t shortNameHash = 0;  // StringToHash(state name)
    int32_t fullPathHash = 0;   // StringToHash(layer name + "." + state name), e.g. "Base Layer.Idle"
    float normalizedTime = 0;
    float length = 0;  // seconds of the clip
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view name) const;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    // Play's "keep" time: the state goes on from where it is if it is already current, else starts at 0.
    static constexpr float KeepTime = -std::numeric_limits<float>::infinity();

    // 32-bit FNV-1a of the UTF-8 bytes, as a signed integer; stable across runs and platforms.
    static int32_t StringToHash(std::string_view name);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    // By name from AnimatorControllers; logs and keeps the old one when unknown.
    bool SetController(std::string_view name);
    const AnimatorController* controller() const { return controller_.get(); }

    // layer -1: the first layer with that state. normalizedTime: where to start (0 = the beginning).
    void Play(std::string_view state, int layer = -1, float normalizedTime = KeepTime);
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = KeepTime);
    // Cross-fade over duration seconds, the new state starting at fixedTimeOffset seconds.
    void CrossFadeInFixedTime(std::string_view state, float duration, int layer = -1, float fixedTimeOffset = 0);
    // Duration as a fraction of the current state's length, offset as a fraction of the new state's.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded in; all zero when not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int32_t stateHash) const;
    int layerCount() const { return int(layers_.size()); }
    int GetLayerIndex(std::string_view layerName) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Finds the bones again and takes their current local pose as the bind pose (after the model changed).
    void Rebind();
    // Advances by dt seconds (before speed), writes the pose and fires the events; the animation pass calls it.
    void Step(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    struct Bone {
        Ref<GameObject> object;
        Transform* transform = nullptr;
        Pose bind;
        uint8_t channels = 0;  // which of position / rotation / scale some clip animates
    };
    struct Binding {
        int bone;
        const BoneTrack* track;
    };
    struct State {
        const AnimatorStateData* data;
        std::shared_ptr<const AnimationClip> clip;
        int32_t shortHash;
        int32_t fullHash;
        bool loop;
        std::vector<Binding> bindings;
    };
    struct Playback {
        int state = -1;
        float time = 0;
        bool fresh = false;  // events at the start time still due
    };
    struct Transition {
        int from;  // -1: any
        int to;
        int parameter;
        bool value;
        float duration;
    };
    struct Layer {
        std::string name;
        float weight = 1;
        int defaultState = -1;
        std::vector<State> states;
        std::vector<Transition> transitions;
        Playback current, next;
        bool inTransition = false;
        bool fromSnapshot = false;  // a fade interrupted another: it starts from the frozen blend
        float fadeDuration = 0, fadeElapsed = 0;
        std::vector<Pose> snapshot;
    };

    void Build();
    void BindBones();
    int FindBone(std::string_view path);
    bool Resolve(std::string_view state, int layer, int& outLayer, int& outState) const;
    bool Resolve(int32_t hash, int layer, int& outLayer, int& outState) const;
    void PlayResolved(int layer, int state, float normalizedTime);
    void CrossFadeResolved(int layer, int state, float duration, float offset);
    float StateLength(const State& s) const;
    AnimatorStateInfo Info(const Layer& l, const Playback& p) const;
    void SampleInto(std::vector<Pose>& pose, const State& s, float time) const;
    void LayerPose(const Layer& l, const std::vector<Pose>& base, std::vector<Pose>& out);
    void CollectEvents(const State& s, float from, float to, bool includeStart);
    int ParameterIndex(std::string_view name) const;
    bool LayerOk(int layer, const char* what) const;
    std::string Where() const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Layer> layers_;
    std::vector<bool> parameters_;
    std::vector<Bone> bones_;
    std::vector<Pose> pose_, bufferA_, bufferB_, layerOut_;
    std::vector<const std::string*> firing_;
    bool bound_ = false;
    uint32_t version_ = 0;  // bumped when the controller changes under events being fired
    AnimatorSystem* system_ = nullptr;
};

// Steps every enabled animator once per frame in Phase::Animation.
class AnimatorSystem : public EngineService {
public:
    explicit AnimatorSystem(Engine& engine);
    ~AnimatorSystem() override;
    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Step();
    int count() const;

private:
    Engine& engine_;
    int hookId_ = 0;
    int depth_ = 0;
    bool removed_ = false;
    std::vector<Animator*> animators_;
};

}  // namespace qs
