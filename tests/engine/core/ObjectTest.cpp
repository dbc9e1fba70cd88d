/*
 * Runs small object trees through an Engine and checks which callbacks arrive, in what order, and
 * when objects are released. Where order matters, a component appends "id:callback" lines to a log
 * that the test owns, and the test clears the log after its setup so that the comparison covers
 * only the step in question. Creating and activating act at once, while Destroy and
 * SceneManager::Load take effect at the end of a Step, so tests watch a release through a Ref
 * taken beforehand. GameObject::Create is given no engine, so each test constructs one before it
 * creates objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

using namespace qs;

namespace {
using Log = std::vector<std::string>;
// Writes one line for each lifecycle callback it receives. The log is borrowed and used without a
// null check, so it has to be set and must live as long as the component does.
struct Recorder : Component {
    Log* log = nullptr;
    std::string id;
    Recorder(Log* l, std::string i) : log(l), id(std::move(i)) {}
    void Rec(const char* what) { log->push_back(id + ":" + what); }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
};
}  // namespace

TEST(Object, LifecycleOrderAndDeferredDestroy) {
    Log log;  // outlives the engine, whose teardown still reports
    Engine e;
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>(&log, "a");
    // The handles are taken while the object is alive; they turn false once it is released, when
    // the raw pointer may no longer be used.
    Ref<GameObject> handle = RefOf(go);
    Ref<Recorder> comp = RefOf(go->GetComponent<Recorder>());
    EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable"}));  // at once when added
    log.clear();
    e.Step(1 / 60.f);
    Destroy(go);
    EXPECT_TRUE(handle);  // deferred to the end of the frame
    e.Step(1 / 60.f);
    // The log spans both frames. Start comes only in the first, and the second still runs Update
    // and LateUpdate in full, although Destroy was called before it, with the teardown callbacks
    // last.
    EXPECT_EQ(log,
              (Log{"a:Start", "a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(comp);
    EXPECT_EQ(e.world().objects().size(), 0u);
}

TEST(Object, FramePhasesRunInOrder) {
    Log log;  // outlives the engine, whose teardown still reports
    Engine e;
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>(&log, "c");
    // The hooks are added in exactly the reverse of the expected order, so the test passes only if
    // phase and order value decide, not the order of registration.
    e.AddHook(Phase::Render, 0, [&] { log.push_back("render"); });
    e.AddHook(Phase::LateUpdate, 0, [&] { log.push_back("late-hooks"); });
    e.AddHook(Phase::IK, 0, [&] { log.push_back("ik"); });
    e.AddHook(Phase::Animation, 0, [&] { log.push_back("animation"); });
    // These three share one phase and are told apart by their UpdateOrder alone; they run after
    // the components' own Update.
    e.AddHook(Phase::Update, UpdateOrder::Tweens, [&] { log.push_back("tweens"); });
    e.AddHook(Phase::Update, UpdateOrder::Tasks, [&] { log.push_back("tasks"); });
    e.AddHook(Phase::Update, UpdateOrder::Observers, [&] { log.push_back("observers"); });
    e.AddHook(Phase::FixedStep, 0, [&] { log.push_back("fixed"); });
    e.AddHook(Phase::Input, 0, [&] { log.push_back("input"); });
    // Drops the Awake and OnEnable lines that adding the component wrote.
    log.clear();
    // A frame of 0.02 s is as long as one fixed step, so "fixed" is expected exactly once.
    e.Step(0.02f);
    EXPECT_EQ(log, (Log{"input", "fixed", "c:Start", "c:Update", "observers", "tasks", "tweens", "animation", "ik",
                        "c:LateUpdate", "late-hooks", "render"}));
}

TEST(Object, FixedStepsFollowScaledTime) {
    Engine e;
    int steps = 0;
    e.AddHook(Phase::FixedStep, 0, [&] { ++steps; });
    for (int i = 0; i < 60; ++i) e.Step(1 / 60.f);
    EXPECT_EQ(steps, 50);  // one second of 0.02 s steps
    // With a scale of 0 the next 60 frames add nothing to game time, so no fixed step falls due
    // and time stays at 1.0, while unscaled time runs on to 2.0.
    e.time().timeScale = 0;
    for (int i = 0; i < 60; ++i) e.Step(1 / 60.f);
    EXPECT_EQ(steps, 50);
    EXPECT_NEAR(e.time().time, 1.0, 1e-4);
    EXPECT_NEAR(e.time().unscaledTime, 2.0, 1e-4);
}

TEST(Object, ComponentAddedDuringUpdateStartsNextFrame) {
    Log log;  // outlives the engine, whose teardown still reports
    Engine e;
    struct Spawner : Component {
        Log* log;
        explicit Spawner(Log* l) : log(l) {}
        void Update() override {
            // The lookup keeps later frames from adding a second Recorder, which would double the
            // lines of the second step.
            if (!gameObject().GetComponent<Recorder>()) gameObject().AddComponent<Recorder>(log, "late");
        }
    };
    auto* go = GameObject::Create("a");
    go->AddComponent<Spawner>(&log);
    e.Step(1 / 60.f);
    // Awake and OnEnable run inside AddComponent, but the new component gets nothing more from the
    // running frame, not even the LateUpdate that is still to come.
    EXPECT_EQ(log, (Log{"late:Awake", "late:OnEnable"}));
    log.clear();
    e.Step(1 / 60.f);
    EXPECT_EQ(log, (Log{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST(Object, ActivationDrivesEnableDisableAndDefersAwake) {
    Log log;  // outlives the engine, whose teardown still reports
    Engine e;
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", &parent->transform());
    parent->SetActive(false);
    child->AddComponent<Recorder>(&log, "c");
    EXPECT_TRUE(log.empty());  // Awake waits for the first activation
    e.Step(1 / 60.f);
    EXPECT_TRUE(log.empty());  // inactive: no Start, no Update
    parent->SetActive(true);
    EXPECT_EQ(log, (Log{"c:Awake", "c:OnEnable"}));
    log.clear();
    // Switching the component off and on again brings OnDisable and OnEnable but no second Awake,
    // and the frame in between adds no line because the component is disabled.
    child->GetComponent<Recorder>()->SetEnabled(false);
    e.Step(1 / 60.f);
    child->GetComponent<Recorder>()->SetEnabled(true);
    parent->SetActive(false);
    EXPECT_EQ(log, (Log{"c:OnDisable", "c:OnEnable", "c:OnDisable"}));
    // Deactivating the parent changes only what the child inherits. Its own flag stays set, which
    // is why it came back by itself when the parent was activated above.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
}

namespace {
// Changes the tree from inside its activation callbacks.
struct Rearranger : Component {
    Rearranger(Log* l, std::string i) : log(l), id(std::move(i)) {}
    Log* log;
    std::string id;
    // Optional one-shot actions; while a slot is empty, the callback only logs.
    std::function<void(Rearranger&)> onEnable, onDisable;
    void OnEnable() override {
        log->push_back(id + ":OnEnable");
        // The slot is emptied before the action runs, so an action that triggers the same callback
        // again cannot recurse. The function is held in a local meanwhile, so it stays alive until
        // it returns.
        if (auto f = std::exchange(onEnable, nullptr)) f(*this);
    }
    void OnDisable() override {
        log->push_back(id + ":OnDisable");
        if (auto f = std::exchange(onDisable, nullptr)) f(*this);
    }
};
// On an active object the OnEnable line is written before this returns, so an action assigned to
// the result runs only at the next activation.
Rearranger* AddRearranger(GameObject* go, Log* log, std::string id) {
    return go->AddComponent<Rearranger>(log, std::move(id));
}
}  // namespace

TEST(Object, ActivationCallbacksMayChangeTheTreeTheyWalk) {
    struct Case {
        const char* name;
        bool activate;  // the callback runs when the root is activated (else deactivated)
        // Receives the component whose callback is running, the log for any components it adds,
        // and an active object outside the tree being toggled.
        std::function<void(Rearranger&, Log*, GameObject* elsewhere)> change;
        Log expected;  // after the toggle, root first
    };
    const std::vector<Case> cases = {
        {"adds a component to its object",
         true,
         [](Rearranger& r, Log* log, GameObject*) { AddRearranger(&r.gameObject(), log, "added"); },
         {"root:OnEnable", "added:OnEnable", "a:OnEnable", "b:OnEnable"}},
        {"adds a child",
         true,
         [](Rearranger& r, Log* log, GameObject*) {
             // The root already counts as active here, so the new child is enabled during its
             // creation and logs ahead of "a". The walk that follows must not enable it a second
             // time.
             AddRearranger(GameObject::Create("new", &r.transform()), log, "new");
         },
         {"root:OnEnable", "new:OnEnable", "a:OnEnable", "b:OnEnable"}},
        {"moves a child under an active object",
         false,
         [](Rearranger& r, Log*, GameObject* elsewhere) {
             // Child 0 is "a", which was created first. It goes from one active parent to another
             // in the middle of the walk, so the walk must neither disable it nor skip "b" when
             // the list of children shrinks.
             r.transform().GetChild(0)->SetParent(&elsewhere->transform());
         },
         {"root:OnDisable", "b:OnDisable"}},  // "a" stays enabled in its new place
        {"deactivates its own object",
         true,
         [](Rearranger& r, Log*, GameObject*) { r.gameObject().SetActive(false); },
         {"root:OnEnable", "root:OnDisable"}},
        {"destroys a child",
         true,
         [](Rearranger& r, Log*, GameObject*) { Destroy(&r.transform().GetChild(0)->gameObject()); },
         {"root:OnEnable", "a:OnEnable", "b:OnEnable"}},  // destroys wait for the end of the frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        Engine e;
        auto* elsewhere = GameObject::Create("elsewhere");
        auto* root = GameObject::Create("root");
        Rearranger* r = AddRearranger(root, &log, "root");
        AddRearranger(GameObject::Create("a", &root->transform()), &log, "a");
        AddRearranger(GameObject::Create("b", &root->transform()), &log, "b");
        // Activation needs an inactive root to start from. The lines from this toggle and from the
        // creation above are dropped by the clear, and the action is assigned only afterwards so
        // that the setup cannot use it up.
        if (c.activate) root->SetActive(false);
        log.clear();
        // Holds the case and the log by reference, which is enough because the action runs within
        // this round of the loop.
        auto change = [&c, &log, elsewhere](Rearranger& self) { c.change(self, &log, elsewhere); };
        if (c.activate)
            r->onEnable = change;
        else
            r->onDisable = change;
        root->SetActive(c.activate);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(Object, DestroyingAParentTakesItsChildrenAndComponentAlone) {
    Log log;  // outlives the engine, whose teardown still reports
    Engine e;
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", &parent->transform());
    auto* keep = GameObject::Create("keep");
    auto* comp = keep->AddComponent<Recorder>(&log, "k");
    Ref<GameObject> childRef = RefOf(child), keepRef = RefOf(keep);
    Ref<Recorder> compRef = RefOf(comp);
    Destroy(parent);
    // Destroying a component leaves its object alone: keep survives the step and merely has no
    // Recorder any more.
    Destroy(comp);
    Destroy(comp);  // twice is harmless
    e.Step(1 / 60.f);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(keep->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(log, (Log{"k:Awake", "k:OnEnable", "k:OnDisable", "k:OnDestroy"}));  // never started or updated
}

TEST(Object, AChildPutUnderADyingObjectGoesWithIt) {
    Engine e;
    auto* parent = GameObject::Create("p");
    Destroy(parent);
    // Later in the same frame something hangs a new object under it (an effect of the dying object).
    auto* late = GameObject::Create("late", &parent->transform());
    // Neither late object is ever passed to Destroy. Hanging below the dying parent when the frame
    // ends has to be enough, at any depth.
    auto* grandchild = GameObject::Create("lateChild", &late->transform());
    Ref<GameObject> lateRef = RefOf(late), grandchildRef = RefOf(grandchild);
    e.Step(1 / 60.f);
    EXPECT_FALSE(lateRef);
    EXPECT_FALSE(grandchildRef);
    e.Step(1 / 60.f);  // nothing is left that walks up to the released parent
}

TEST(Object, SceneLoadKeepsOnlyPersistentObjects) {
    int builds = 0;
    SceneManager::Register("TestScene", [&] {
        ++builds;
        GameObject::Create("fromScene");
    });
    Engine e;
    auto* keep = GameObject::Create("keep");
    // Only the top object is marked; its child is added afterwards and survives the load by being
    // under it.
    DontDestroyOnLoad(keep);
    auto* child = GameObject::Create("keepChild", &keep->transform());
    auto* gone = GameObject::Create("gone");
    Ref<GameObject> keepRef = RefOf(keep), childRef = RefOf(child), goneRef = RefOf(gone);
    SceneManager::Load("TestScene");
    EXPECT_EQ(builds, 0);  // at the end of the frame
    // The end of this frame removes the objects that are not persistent and runs the scene's
    // builder once, so what the builder creates is not swept away with the old scene.
    e.Step(1 / 60.f);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(keepRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(goneRef);
    EXPECT_NE(GameObject::Find("fromScene"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "TestScene");
    LogCapture logCapture;
    // An unknown name is reported by a false result and a log entry that contains the name.
    EXPECT_FALSE(e.scenes().LoadNow(e, "NoSuchScene"));
    EXPECT_TRUE(logCapture.Contains("NoSuchScene"));
}

TEST(Object, TemplatesBuildUnderAParent) {
    // The builder hangs its object under the parent it is handed and returns the root of what it
    // built, which is what Instantiate gives back to the caller.
    Template::Register("Crate", [](Transform* parent) {
        auto* o = GameObject::Create("Crate", parent);
        GameObject::Create("Lid", &o->transform());
        return o;
    });
    Engine e;
    auto* holder = GameObject::Create("holder");
    GameObject* crate = Instantiate(Template::Find("Crate"), &holder->transform());
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->transform().parent(), &holder->transform());
    EXPECT_NE(crate->transform().Find("Lid"), nullptr);
    LogCapture logCapture;
    // A failed lookup can be passed straight to Instantiate: the result is null, and the two calls
    // together log one entry.
    EXPECT_EQ(Instantiate(Template::Find("Missing")), nullptr);
    EXPECT_EQ(logCapture.entries().size(), 1u);
}

TEST(Object, FindByNameAndTagSkipsInactive) {
    Engine e;
    auto* a = GameObject::Create("cam");
    a->tag = "MainCamera";
    auto* b = GameObject::Create("hidden");
    b->tag = "MainCamera";
    // Both objects carry the tag, so a search that included inactive ones would count 2 below.
    b->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("MainCamera"), a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("MainCamera").size(), 1u);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
}

namespace {
// On its way out, destroys another component (a sibling or one on another dying object).
struct DestroysOther : Component {
    Component* other = nullptr;
    int* destroyed = nullptr;
    void OnDestroy() override {
        // The counter is optional here, unlike in Counted, which needs it set before the component
        // is destroyed.
        if (destroyed) ++*destroyed;
        Destroy(other);
    }
};
struct Counted : Component {
    int* destroyed = nullptr;
    void OnDestroy() override { ++*destroyed; }
};
}  // namespace

// Destroying a component of an object that is being torn down in the same pass must not queue it a second time:
// the object (and the component) is released before the queue is read again.
TEST(WorldTeardown, DestroyingAComponentOfADyingObjectFromOnDestroyIsSafe) {
    struct Case {
        const char* name;
        bool otherOnSibling;  // else on a second dying object
    };
    for (const Case& c : {Case{"sibling", true}, Case{"other object", false}}) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        {
            // The inner scope ends the engine before the last check, so a callback repeated during
            // shutdown would raise the count above 2.
            Engine e;
            auto* a = GameObject::Create("a");
            // In the sibling case b is a itself, so both components sit on one object and only one
            // Destroy call is made below.
            auto* b = c.otherOnSibling ? a : GameObject::Create("b");
            auto* first = a->AddComponent<DestroysOther>();
            auto* second = b->AddComponent<Counted>();
            first->other = second;
            first->destroyed = &destroyed;
            second->destroyed = &destroyed;
            e.Step(1 / 60.f);
            Destroy(a);
            if (b != a) Destroy(b);
            e.Step(1 / 60.f);
            // One callback for each of the two components; the extra Destroy made from inside the
            // teardown must not add a third.
            EXPECT_EQ(destroyed, 2);
            EXPECT_TRUE(e.world().objects().empty());
        }
        EXPECT_EQ(destroyed, 2);
    }
}

namespace {
struct DestroysObject : Component {
    GameObject* other = nullptr;
    void OnDestroy() override { Destroy(other); }
};
}  // namespace

// An object destroyed from another's OnDestroy still gets its own teardown callbacks, and is not released while
// it waits in the queue.
TEST(WorldTeardown, DestroyingALiveObjectFromOnDestroyTearsItDownNextRound) {
    int destroyed = 0;
    Engine e;
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* child = GameObject::Create("b-child", &b->transform());
    // Sets up a chain: the teardown of a destroys b, and b takes its child along. Only b and the
    // child carry a counter, hence the 2 expected below.
    a->AddComponent<DestroysObject>()->other = b;
    b->AddComponent<Counted>()->destroyed = &destroyed;
    child->AddComponent<Counted>()->destroyed = &destroyed;
    e.Step(1 / 60.f);
    Destroy(a);
    // A single step has to finish the whole chain, so objects queued during the teardown are
    // handled in the same frame rather than left for the next one.
    e.Step(1 / 60.f);
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(e.world().objects().empty());
}
