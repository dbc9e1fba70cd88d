/*
 * Runs the game frame by frame and holds what a frame needs: clock, input, hooks, world, services
 * and scenes. Step advances the clock, polls input, runs the fixed steps and then the update
 * phases, and only afterwards destroys objects and changes scene, so the running loops do not lose
 * what they walk over. The static Time, Input and Screen calls go through the current engine,
 * which the constructor sets and the destructor hands back to the one before. Scene and template
 * builders sit in process-wide registries instead, shared by all engines.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace qs {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() : world_(std::make_unique<World>()), previous_(g_current) {
    g_current = this;
    for (auto& v : hooks_) v.reserve(16);
}

Engine::~Engine() {
    // Objects go first, while the services they may use in their destructors still exist. The
    // emptied world itself outlives the services.
    world_->Clear();
    // Newest first; a destructor may still create a service, which is appended here and goes next.
    while (!serviceOrder_.empty()) {
        const size_t index = serviceOrder_.back();
        serviceOrder_.pop_back();
        // Moved out of its slot before it is destroyed, so the slot is already empty while the
        // destructor runs.
        std::unique_ptr<EngineService> service = std::move(services_[index]);
        service.reset();
    }
    world_.reset();
    // An engine that is not the current one leaves the current one alone when it goes.
    if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}
Engine* Engine::TryCurrent() { return g_current; }

// Each call gives a new number, unique across all engines, so a caller must keep the one it got.
size_t Engine::NextServiceIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Engine::InsertHook(std::vector<HookEntry>& v, HookEntry e) {
    // upper_bound puts a hook after those of equal order, so ties run in the order they were
    // added: adding 10 to 0, 10, 20 places it just before the 20.
    auto pos = std::upper_bound(v.begin(), v.end(), e.order, [](int o, const HookEntry& h) { return o < h.order; });
    v.insert(pos, std::move(e));
}

int Engine::AddHook(Phase phase, int order, Hook hook) {
    int id = nextHookId_++;
    HookEntry e{id, order, std::move(hook)};
    // Inserting now could move the entries RunHooks is walking, including the hook being called. A
    // hook added during its own phase therefore first runs the next time that phase does.
    if (runningHooks_[size_t(phase)] > 0)
        pendingHooks_[size_t(phase)].push_back(std::move(e));
    else
        InsertHook(hooks_[size_t(phase)], std::move(e));
    return id;
}

void Engine::RemoveHook(int id) {
    for (size_t p = 0; p < size_t(Phase::Count); ++p) {
        std::erase_if(pendingHooks_[p], [id](const HookEntry& e) { return e.id == id; });
        // Ids are unique across phases, so all are searched. In a running phase the entry is only
        // marked, which keeps the positions stable; if its turn has not come yet, it is skipped.
        if (runningHooks_[p] > 0) {
            for (auto& e : hooks_[p])
                if (e.id == id) e.removed = true;
        } else {
            std::erase_if(hooks_[p], [id](const HookEntry& e) { return e.id == id; });
        }
    }
}

void Engine::RunHooks(Phase phase) {
    auto& v = hooks_[size_t(phase)];
    // A count rather than a flag, because a hook may run its own phase again. Only the outermost
    // run tidies the list.
    ++runningHooks_[size_t(phase)];
    for (size_t i = 0; i < v.size(); ++i)
        if (!v[i].removed) v[i].hook();
    if (--runningHooks_[size_t(phase)] > 0) return;
    std::erase_if(v, [](const HookEntry& e) { return e.removed; });
    auto& pending = pendingHooks_[size_t(phase)];
    for (auto& e : pending) InsertHook(v, std::move(e));
    pending.clear();
}

void Engine::Step(float realDt) {
    // A nested frame would flush destroyed components and load scenes under the running loops.
    if (stepping_) {
        Debug::LogError("Engine.Step: called from inside a frame; ignored");
        return;
    }
    stepping_ = true;
    Engine* saved = g_current;
    g_current = this;
    TimeState& t = time_;
    // NaN is caught first because clamp would let it through. The upper limit keeps one long stall
    // from causing a flood of fixed steps below.
    realDt = std::isnan(realDt) ? 0.f : std::clamp(realDt, 0.f, t.maximumDeltaTime);
    t.unscaledDeltaTime = realDt;
    t.deltaTime = realDt * t.timeScale;
    t.unscaledTime += realDt;
    t.realtimeSinceStartup += realDt;
    t.time += t.deltaTime;
    ++t.frameCount;

    input_.Poll();
    RunHooks(Phase::Input);

    t.fixedAccumulator += t.deltaTime;
    // With a fixed step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the
    // next frame. The small tolerance keeps rounding from delaying a step that is due.
    // fixedDeltaTime must be positive, or the loop would not end.
    while (t.fixedAccumulator + 1e-6f >= t.fixedDeltaTime) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        RunHooks(Phase::FixedStep);
    }

    world_->RunUpdate();
    RunHooks(Phase::Update);
    RunHooks(Phase::Animation);
    RunHooks(Phase::IK);
    world_->RunLateUpdate();
    RunHooks(Phase::LateUpdate);
    world_->FlushDestroyed();
    // The EndOfFrame and Render hooks of this same frame already see the new scene.
    if (scenes_.HasPending()) scenes_.ApplyPending(*this);
    RunHooks(Phase::EndOfFrame);
    RunHooks(Phase::Render);
    // When no engine was current before the step, this one stays current.
    g_current = saved ? saved : this;
    stepping_ = false;
}

// ---- Time ------------------------------------------------------------------------------------------------

float Time::deltaTime() { return Engine::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::time() { return float(Engine::Current().time().time); }
float Time::unscaledTime() { return float(Engine::Current().time().unscaledTime); }
float Time::realtimeSinceStartup() { return float(Engine::Current().time().realtimeSinceStartup); }
float Time::timeScale() { return Engine::Current().time().timeScale; }
// A negative scale becomes 0, which stops scaled time and the fixed steps while unscaled time goes
// on.
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = std::max(0.f, scale); }
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
int Time::frameCount() { return Engine::Current().time().frameCount; }

// ---- Random ----------------------------------------------------------------------------------------------

int Random::Range(int lo, int hi) {
    // The upper end is excluded: Range(0, 3) gives 0, 1 or 2. An empty range returns `lo` without
    // drawing a number, so the sequence does not advance.
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
}
float Random::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    // The distribution excludes its upper end, so the end is moved up by one float to let `hi`
    // itself come out, unlike in the integer version.
    return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.f))(gen_);
}
Random& Random::Global() {
    if (Engine* e = Engine::TryCurrent()) return e->random();
    static Random fallback;
    return fallback;
}

// ---- Input -----------------------------------------------------------------------------------------------

void Input::SetScreenSize(int w, int h) {
    // At least 1, because ToReference divides by both.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
}

Vec2 Input::FromReference(const Vec2& r) const {
    // Scales each axis on its own and flips y: reference y 0 is the top and becomes the full
    // screen height. ToReference is the inverse.
    return {r.x * float(width_) / ReferenceWidth, (ReferenceHeight - r.y) * float(height_) / ReferenceHeight};
}
Vec2 Input::ToReference(const Vec2& s) const {
    return {s.x * ReferenceWidth / float(width_), ReferenceHeight - s.y * ReferenceHeight / float(height_)};
}

void Input::Poll() {
    down_ = up_ = false;
    backPresses_ = std::exchange(queuedBack_, 0);
    frameEvents_.clear();
    // Takes the queue as a whole, so events that arrive during the frame wait for the next Poll.
    std::swap(frameEvents_, queued_);
    for (auto& e : frameEvents_) {
        position_ = e.position;
        switch (e.type) {
            case PointerEvent::Type::Down:
                // A press and release within one frame set both down_ and up_ and leave held_
                // false, so a quick tap is still seen. A second Down while held is not a new
                // press.
                if (!held_) down_ = true;
                held_ = true;
                break;
            case PointerEvent::Type::Up:
                if (held_) up_ = true;
                held_ = false;
                break;
            case PointerEvent::Type::Move: break;
        }
    }
}

Input& Input::Current() { return Engine::Current().input(); }
// Only button 0 is backed by the pointer; other buttons read as not pressed.
bool Input::GetMouseButtonDown(int b) { return b == 0 && Current().pointerDown(); }
bool Input::GetMouseButton(int b) { return b == 0 && Current().pointerHeld(); }
bool Input::GetMouseButtonUp(int b) { return b == 0 && Current().pointerUp(); }
Vec2 Input::mousePosition() { return Current().pointerPosition(); }
int Screen::width() { return Input::Current().screenWidth(); }
int Screen::height() { return Input::Current().screenHeight(); }

// ---- Scenes ----------------------------------------------------------------------------------------------

std::map<std::string, SceneManager::Builder>& SceneManager::Registry() {
    static std::map<std::string, Builder> registry;
    return registry;
}
void SceneManager::Register(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }
bool SceneManager::IsRegistered(const std::string& name) { return Registry().count(name) > 0; }
void SceneManager::Load(const std::string& name) { Engine::Current().scenes().Request(name); }
const std::string& SceneManager::ActiveSceneName() { return Engine::Current().scenes().activeName(); }

bool SceneManager::LoadNow(Engine& engine, const std::string& name) {
    auto it = Registry().find(name);
    // Checked before anything is destroyed, so an unknown name leaves the present scene running.
    if (it == Registry().end()) {
        Debug::LogError("Scene '" + name + "' is not registered");
        return false;
    }
    Application::RunStartupHooks();
    engine.world().DestroyAllExceptPersistent();
    engine.world().FlushDestroyed();
    // Set before the builder runs, so that code in it already reads the new name. The iterator
    // stays valid even if a hook or builder registers more scenes, since map insertions do not
    // move entries.
    active_ = name;
    it->second();
    return true;
}

void SceneManager::ApplyPending(Engine& engine) {
    // The request is cleared before loading, so one made by the builder is kept for a later frame.
    hasPending_ = false;
    std::string name = std::move(pending_);
    pending_.clear();
    LoadNow(engine, name);
}

// ---- Templates -------------------------------------------------------------------------------------------

namespace {
std::map<std::string, Template::Builder>& TemplateRegistry() {
    // Created on first use, so templates can be registered during static initialisation in
    // whatever order the files start.
    static std::map<std::string, Template::Builder> registry;
    return registry;
}
}  // namespace

void Template::Register(const std::string& name, Builder builder) { TemplateRegistry()[name] = std::move(builder); }

Template Template::Find(const std::string& name) {
    auto it = TemplateRegistry().find(name);
    // An unknown name is not logged here; it gives a default Template.
    if (it == TemplateRegistry().end()) return {};
    return Template(name, it->second);
}

GameObject* Instantiate(const Template& t, Transform* parent) {
    if (!t) {
        Debug::LogError("Instantiate: the template '" + t.name() + "' is empty");
        return nullptr;
    }
    return t.Build(parent);
}

}  // namespace qs
