/*
 * Keeps one process-wide map of immutable controllers by name; shared ownership lets a holder keep
 * its controller after the entry is replaced or cleared.
 */
#include "engine/anim/AnimatorController.h"

#include <map>

namespace qs::AnimatorControllers {

namespace {
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Library() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> library;
    return library;
}
}  // namespace

void Register(AnimatorController controller) {
    // Copied first, because the assignment below moves the controller before using the key.
    std::string name = controller.name;
    Library()[std::move(name)] = std::make_shared<const AnimatorController>(std::move(controller));
}

std::shared_ptr<const AnimatorController> Find(std::string_view name) {
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

void Clear() { Library().clear(); }

}  // namespace qs::AnimatorControllers
