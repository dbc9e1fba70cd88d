#pragma once
// Enumerated save values are stored by their declared name. Reading: an empty string gives the property's
// empty value, a declared name (exact case) or a decimal number gives that value, anything else gives 0.
// Writing: the declared name, or the decimal number for a value outside the names.
#include "engine/compat/CharConv.h"
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qs::SaveEnum {

template <class E>
using NameTable = std::vector<std::pair<const char*, E>>;

template <class E>
E Parse(std::string_view text, const NameTable<E>& names, E emptyValue) {
    if (text.empty()) return emptyValue;
    for (auto& [name, value] : names)
        if (text == name) return value;
    std::string_view digits = text;
    const bool negative = digits.front() == '-';
    if (negative || digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return E(0);
    int64_t magnitude = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size()) return E(0);
    const int64_t number = negative ? -magnitude : magnitude;
    if (number < INT32_MIN || number > INT32_MAX) return E(0);
    return E(int32_t(number));
}

template <class E>
std::string Format(E value, const NameTable<E>& names) {
    for (auto& [name, v] : names)
        if (v == value) return name;
    return std::to_string(int32_t(value));
}

}  // namespace qs::SaveEnum
