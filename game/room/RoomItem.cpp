/*
 * Gathers the animators of a model's object tree once in Awake and later switches one shared bool
 * parameter on those still alive.
 */
#include "game/room/RoomItem.h"

#include "engine/anim/Animator.h"

namespace qs {

void RoomItem::Awake() {
    std::vector<Animator*> found;
    gameObject().GetComponentsInChildren(found, true);
    m_Animators.clear();
    for (Animator* a : found) m_Animators.push_back(RefOf(a));
}

void RoomItem::SetPreview(bool on) {
    for (const Ref<Animator>& ref : m_Animators)
        if (Animator* a = ref.get()) a->SetBool(PreviewParameter, on);
}

}  // namespace qs
