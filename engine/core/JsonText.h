#pragma once
// Every JSON text the program reads from outside (assets, scripts, remote values, tool arguments) is parsed here.
// Nesting is limited before the parser sees the text: the library parses deep nesting fine but serializes and
// copies it recursively, so a few tens of thousands of brackets would overflow the stack further on.
// Excerpt gives the start of a value for a message without serializing the rest of it.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace qs::JsonText {

// Far deeper than any record of ours, far shallower than what the stack holds.
inline constexpr int MaxDepth = 64;

// The deepest nesting of arrays and objects in text (strings skipped), counted no further than limit + 1.
int NestingDepth(std::string_view text, int limit = MaxDepth);

// The parsed value, or a discarded one with why set to a short reason ("not valid JSON", with the depth when
// that is the cause).
template <class J = nlohmann::json>
J Parse(std::string_view text, std::string* why = nullptr) {
    if (NestingDepth(text) > MaxDepth) {
        if (why) *why = "not valid JSON (nested more than " + std::to_string(MaxDepth) + " deep)";
        return J(J::value_t::discarded);
    }
    J value = J::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() && why) *why = "not valid JSON";
    return value;
}

// At most max characters of the value's JSON text, ending in "..." when cut; only what is shown is visited.
// Text that is not UTF-8 shows U+FFFD for the bad bytes.
std::string Excerpt(const nlohmann::json& value, size_t max);
std::string Excerpt(const nlohmann::ordered_json& value, size_t max);

// A string value's JSON text (quoted and escaped), bytes that are not UTF-8 shown as U+FFFD; text longer than
// max bytes is cut at a character and followed by "...".
std::string Quoted(std::string_view text, size_t max = std::string_view::npos);

// Whether text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

}  // namespace qs::JsonText
