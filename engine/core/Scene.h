#pragma once
// Scenes are named builders; SceneManager::Load replaces the scene at the end of the frame.
#include <functional>
#include <map>
#include <string>

namespace qs {

class Engine;

class SceneManager {
public:
    using Builder = std::function<void()>;
    // Scene builders are code, shared by every engine instance of the process.
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // Requests a scene switch at the end of the current frame of the current engine.
    static void Load(const std::string& name);
    static const std::string& ActiveSceneName();

    // Immediate switch (used at start-up and at the end of a frame).
    bool LoadNow(Engine& engine, const std::string& name);
    void Request(const std::string& name) {
        pending_ = name;
        hasPending_ = true;
    }
    bool HasPending() const { return hasPending_; }
    void ApplyPending(Engine& engine);
    const std::string& activeName() const { return active_; }

private:
    static std::map<std::string, Builder>& Registry();
    std::string active_;
    std::string pending_;
    bool hasPending_ = false;
};

}  // namespace qs
