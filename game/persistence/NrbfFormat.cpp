/*
 * Matches class and library names recorded in a file with the known ones. FindClass tries list
 * names first, because they carry a library part that varies and cannot be compared with the
 * table's short name.
 */
#include "game/persistence/NrbfFormat.h"

namespace qs::Nrbf {

bool IsStringListTypeName(std::string_view name) {
    constexpr std::string_view prefix = "System.Collections.Generic.List`1[[System.String";
    if (!name.starts_with(prefix) || !name.ends_with("]]")) return false;
    // What follows "System.String": ", mscorlib" passes below, while "System.StringBuilder" leaves
    // "Builder" and fails.
    std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - 2);
    if (rest.empty()) return true;
    // ", <library>" naming the core library; brackets would mean a nested generic, which is not ours.
    return rest.starts_with(", ") && rest.find_first_of("[]") == std::string_view::npos;
}

const ClassSchema* FindClass(std::string_view name) {
    if (IsStringListTypeName(name)) return &StringListClass;
    for (const ClassSchema* c : KnownClasses)
        if (c->id != ClassId::StringList && c->name == name) return c;
    return nullptr;
}

std::string_view SimpleLibraryName(std::string_view fullName) {
    std::string_view s = fullName.substr(0, fullName.find(','));
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace qs::Nrbf
