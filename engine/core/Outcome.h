#pragma once
// A value or the reason there is none; file readers and writers report failures this way.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qs {

using Bytes = std::vector<std::uint8_t>;

template <class T>
struct Outcome {
    std::optional<T> value;
    std::string error;

    static Outcome Ok(T v) { return Outcome{std::move(v), {}}; }
    static Outcome Fail(std::string why) { return Outcome{std::nullopt, std::move(why)}; }
    explicit operator bool() const { return value.has_value(); }
};

}  // namespace qs
