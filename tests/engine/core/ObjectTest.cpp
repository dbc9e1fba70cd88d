#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace qs;

namespace {
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::string id;
    void Rec(const char* what) { if (log) log->push_back(id + ":" + what); }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
};
}  // namespace

TEST(Object, LifecycleOrder) {
    Engine e;
    std::vector<std::string> log;
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;  // set after Awake/OnEnable: only later callbacks are recorded
    r->id = "a";
    e.Step(1 / 60.f);
    e.Step(1 / 60.f);
    Destroy(go);
    EXPECT_TRUE(RefOf(go));  // destroy is deferred to the end of the frame
    e.Step(1 / 60.f);
    std::vector<std::string> want{"a:Start", "a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate",
                                  "a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"};
    EXPECT_EQ(log, want);
}
