#pragma once
// A piece of furniture standing in the room: its item ID and category, and the animators of its model (collected
// when it is made) for a preview motion of the scene's own bindings.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace qs {

class Animator;

class RoomItem : public Component {
public:
    static constexpr const char* PreviewParameter = "Preview";

    std::string m_Name;
    int32_t m_Category = 0;
    std::vector<Ref<Animator>> m_Animators;

    void Setup(std::string name, int32_t category) {
        m_Name = std::move(name);
        m_Category = category;
    }
    const std::string& GetName() const { return m_Name; }
    int32_t GetCategory() const { return m_Category; }
    void StartPreview() { SetPreview(true); }
    void StopPreview() { SetPreview(false); }
    void SetActive(bool active) { gameObject().SetActive(active); }

protected:
    void Awake() override;

private:
    void SetPreview(bool on);
};

}  // namespace qs
