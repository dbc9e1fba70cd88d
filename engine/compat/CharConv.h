#pragma once
// <charconv>, with the floating-point conversions wherever the standard library lacks them. The browser
// toolchain's libc++ (13) has only the integer ones; the overloads below fill in the float and double ones
// the game uses, with the standard's results: the shortest text that reads back as the same value, and
// reading that accepts exactly what std::from_chars accepts in the general format.
#include <algorithm>
#include <charconv>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

// The fill-ins, built everywhere so the desktop tests can hold them against the standard library's own.
namespace qs::compat {
using std::chars_format;
using std::errc;
using std::from_chars_result;
using std::to_chars_result;

template <class F>
to_chars_result FormatFloat(char* first, char* last, F value, int precision) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.*g", precision, double(value));
    if (n < 0 || n >= int(sizeof buf) || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buf, size_t(n));
    return {first + n, errc()};
}

// strtof or strtod, whichever reads an F.
template <class F>
F ReadFloat(const char* text, char** end) {
    if constexpr (sizeof(F) == sizeof(float))
        return std::strtof(text, end);
    else
        return std::strtod(text, end);
}

// The shortest round trip, as the standard writes it: the fewest significant digits that read back as
// `value` (correctly rounded, so the closest such digits), in fixed or scientific notation, whichever is
// shorter (fixed on a tie).
template <class F>
to_chars_result ShortestFloat(char* first, char* last, F value) {
    if (!std::isfinite(value)) return FormatFloat(first, last, value, 1);
    constexpr int most = sizeof(F) == sizeof(float) ? 9 : 17;
    char sci[64];
    int digits = 1;
    for (;; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, double(value));
        if (digits == most || ReadFloat<F>(sci, nullptr) == value) break;
    }

    // Fixed notation with as many decimals as those digits reach (none for large values, whose every integer
    // digit is written, as printf's %f does).
    const char* e = std::strchr(sci, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    char fixedBuf[400];
    std::snprintf(fixedBuf, sizeof fixedBuf, "%.*f", std::max(0, digits - 1 - exponent), double(value));
    const std::string_view fixed(fixedBuf);

    const std::string_view scientific(sci);
    const std::string_view chosen = fixed.size() <= scientific.size() ? fixed : scientific;
    if (chosen.size() > size_t(last - first)) return {last, errc::value_too_large};
    std::memcpy(first, chosen.data(), chosen.size());
    return {first + chosen.size(), errc()};
}

template <class F>
from_chars_result ParseFloat(const char* first, const char* last, F& value) {
    // strtod also takes leading spaces, a plus sign and hexadecimal; std::from_chars takes none of them.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                       *p == 'n' || *p == 'N'))
        return {first, errc::invalid_argument};
    if (last - p > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = 0;  // std::from_chars reads the "0" and stops at the x
        return {p + 1, errc()};
    }
    std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const F parsed = ReadFloat<F>(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

}  // namespace qs::compat

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
namespace qs_compat = ::qs::compat;

inline to_chars_result to_chars(char* first, char* last, float value) {
    return qs_compat::ShortestFloat(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return qs_compat::ShortestFloat(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format, int precision) {
    return qs_compat::FormatFloat(first, last, value, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format, int precision) {
    return qs_compat::FormatFloat(first, last, value, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return qs_compat::ParseFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return qs_compat::ParseFloat(first, last, value);
}

}  // namespace std
#endif
