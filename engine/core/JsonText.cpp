/*
 * Measures, prints and checks JSON text, holding no state between calls. NestingDepth is a flat
 * scan, so Parse can refuse deep text before the library builds anything from it. Both Excerpt
 * overloads share one template that appends a value's text until it runs past the limit and then
 * cuts it. Strings and keys go through Quoted, which also serves callers directly.
 */
#include "engine/core/JsonText.h"

namespace qs::JsonText {

// Both bracket kinds share one counter, so a mismatched pair goes unnoticed here. With limit 2,
// "[[[[" returns 3 at the third bracket without reading the fourth.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the escaped character keeps \" from ending the string, which would make
            // later brackets inside it count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;  // an unbalanced close is the parser's to report
        }
    }
    return deepest;
}

namespace {

using Handler = nlohmann::json::error_handler_t;

// Cuts at a character boundary, so that what is shown stays UTF-8.
std::string CutUtf8(std::string text, size_t max) {
    if (text.size() <= max) return text;
    // text[end] is the first byte dropped; while it is a continuation byte, the cut would split a
    // character. "aé" is 3 bytes: with max 2 the cut moves back to 1 and leaves "a".
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// Appends the value's text until out holds more than max characters; each level of nesting adds at least one
// character, so the recursion ends within max levels.
template <class J>
void Append(const J& value, std::string& out, size_t max) {
    if (out.size() > max) return;
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= max; ++it) {
            if (!first) out += ',';
            first = false;
            // One byte more than the room left is enough to push out past max, which is how
            // ExcerptOf learns of a cut. If the comma already took out to max + 1, the unsigned
            // sum wraps round to 0 and the key adds just its quotes.
            out += Quoted(std::string_view(it.key()).substr(0, max - out.size() + 1));
            out += ':';
            Append(it.value(), out, max);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= max; ++it) {
            if (!first) out += ',';
            first = false;
            Append(*it, out, max);
        }
        out += ']';
    } else if (value.is_string()) {
        out += Quoted(std::string_view(value.template get_ref<const std::string&>()).substr(0, max - out.size() + 1));
    } else {
        out += value.dump();
    }
}

template <class J>
std::string ExcerptOf(const J& value, size_t max) {
    std::string out;
    Append(value, out, max);
    if (out.size() <= max) return out;
    // Room for the dots comes out of max: with max 10, at most 7 bytes of text stay.
    return CutUtf8(std::move(out), max < 3 ? 0 : max - 3) + "...";
}

}  // namespace

std::string Excerpt(const nlohmann::json& value, size_t max) { return ExcerptOf(value, max); }
std::string Excerpt(const nlohmann::ordered_json& value, size_t max) { return ExcerptOf(value, max); }

std::string Quoted(std::string_view text, size_t max) {
    // The extra byte lets CutUtf8 see whether the cut splits a character. The inner call has no
    // limit, so it does not cut again; "abcdef" with max 3 gives "abc" in quotes, then the dots.
    if (text.size() > max) return Quoted(CutUtf8(std::string(text.substr(0, max + 1)), max)) + "...";
    // The library's default handler throws on bytes that are not UTF-8.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, Handler::replace);
}

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        // minimum is the smallest code point that needs this length: C0 80 decodes to 0, below
        // 0x80, and is refused.
        unsigned minimum = 0, code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its bytes are read.
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points beyond Unicode are not UTF-8.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace qs::JsonText
