// The browser build's float conversions, held against the desktop standard library's own.
#include "engine/compat/CharConv.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Nothing terminates the text in buf, so the string is built up to r.ptr. 64 bytes are ample for
// both types: the shortest form of a double takes at most 24 characters.
template <class F>
std::string Shortest(F v) {
    char buf[64];
    auto r = qs::compat::ShortestFloat(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Starts v at zero because from_chars leaves it untouched when it fails.
template <class F>
F ReadStd(const std::string& text) {
    F v{};
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

template <class F>
std::string Standard(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

TEST(CharConvFillIn, ShortestTextIsTheStandardOne) {
    // Picks the edges: both zeros, the largest float, the smallest normal and subnormal ones, a
    // literal that float cannot hold exactly (16777217), and sizes around the switch between plain
    // and exponent notation.
    const float floats[] = {
        0.f,        -0.f,        0.1f,    1.f / 3.f, 100.f, 1e10f, 3.4028235e38f, 1e-45f, 1.17549435e-38f, -2.5f,
        16777217.f, 123456790.f, 0.0001f, 0.00001f,  1e16f, 1e17f, 5e-5f,         12.5f,  1234567.f};
    for (float v : floats) {
        EXPECT_EQ(Shortest(v), Standard(v));
        // Compares the sign bit because -0 == 0 holds, so comparing values would not notice a lost
        // minus.
        EXPECT_EQ(std::signbit(ReadStd<float>(Shortest(v))), std::signbit(v)) << Shortest(v);
    }
    const double doubles[] = {0.1, 1.0 / 3.0, 1e300, 5e-324, -123456.789, 0.30000000000000004, 1e21, 1e22, 2.5e-7};
    for (double v : doubles) EXPECT_EQ(Shortest(v), Standard(v));
    // Values from every part of the range, by their bit patterns.
    std::mt19937 random(7);
    // The fixed seed gives the same values on every run, so a failure can be repeated. Patterns
    // that turn out as infinity or NaN are skipped.
    for (int i = 0; i < 20000; ++i) {
        const float f = std::bit_cast<float>(std::uint32_t(random()));
        if (std::isfinite(f)) {
            ASSERT_EQ(Shortest(f), Standard(f));
        }
        const double d = std::bit_cast<double>((std::uint64_t(random()) << 32) | random());
        if (std::isfinite(d)) {
            ASSERT_EQ(Shortest(d), Standard(d));
        }
    }
}

TEST(CharConvFillIn, ReadingAcceptsWhatTheStandardAccepts) {
    struct Case {
        std::string_view text;
    };
    // No results are listed, because std::from_chars supplies them in the loop.
    const Case cases[] = {{"1.5"},       {"-0.25"}, {"1e3"}, {"1E-3"}, {".5"},     {"5."},   {"12abc"},
                          {" 1"},        {"+1"},    {""},    {"-"},    {"abc"},    {"0x10"}, {"inf"},
                          {"-infinity"}, {"nan"},   {"1e"},  {"1e+"},  {"3.4e39"}, {"0"},    {"-0"}};
    for (const Case& c : cases) {
        float mine = 7.f, standard = 7.f;
        auto a = qs::compat::ParseFloat(c.text.data(), c.text.data() + c.text.size(), mine);
        auto b = std::from_chars(c.text.data(), c.text.data() + c.text.size(), standard);
        EXPECT_EQ(a.ec, b.ec) << "'" << c.text << "'";
        // How far reading got matters as much as the value: \"12abc\" stops after 2 characters,
        // and \"1e\" after 1, since an exponent without digits is not part of the number.
        EXPECT_EQ(a.ptr - c.text.data(), b.ptr - c.text.data()) << "'" << c.text << "'";
        if (a.ec == std::errc() && b.ec == std::errc()) {
            // NaN is unequal even to itself and needs its own check.
            if (std::isnan(standard))
                EXPECT_TRUE(std::isnan(mine)) << c.text;
            else
                EXPECT_EQ(mine, standard) << "'" << c.text << "'";
        }
    }
}

TEST(CharConvFillIn, FixedPrecisionAndTooSmallBuffers) {
    char buf[64];
    // Nine significant digits show the rounding of 0.1f: 0.100000001.
    auto r = qs::compat::FormatFloat(buf, buf + sizeof buf, 0.1f, 9);
    ASSERT_EQ(r.ec, std::errc());
    char ref[64];
    auto s = std::to_chars(ref, ref + sizeof ref, 0.1f, std::chars_format::general, 9);
    EXPECT_EQ(std::string(buf, r.ptr), std::string(ref, s.ptr));
    char tiny[3];
    // The shortest text, 0.33333334, needs 10 characters and only 3 are there.
    EXPECT_EQ(qs::compat::ShortestFloat(tiny, tiny + sizeof tiny, 1.f / 3.f).ec, std::errc::value_too_large);
}

}  // namespace
