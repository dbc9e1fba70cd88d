/*
 * Holds the JSON text helpers to their limits on nesting, length and encoding. Parsing is tried on
 * text just inside and far beyond the depth limit, with the depth count tested on its own first.
 * The output side, excerpts and quoted text, is tried with values too deep, too long or not valid
 * UTF-8 to be shown as they are. Expected texts are written out byte for byte, so a change to a
 * message or to the way text is cut shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonText.h"

using namespace qs;
using Json = nlohmann::json;

namespace {
// Puts all opening characters before all closing ones: Nested(3) gives [[[]]].
std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(size_t(depth), open) + std::string(size_t(depth), close);
}
}  // namespace

TEST(JsonText, NestingIsCountedOutsideStringsOnly) {
    struct Case {
        std::string text;
        int depth;
    };
    // The third text reaches 4 through the object, the array, the object in it and the empty
    // array; the later \"c\" opens only a second level.
    const Case cases[] = {
        {"1", 0},
        {"[]", 1},
        {R"({"a": [1, {"b": []}], "c": {}})", 4},
        {R"(["[[[[", "\"[[[", "\\"])", 1},         // brackets and escaped quotes inside strings
        {Nested(100000), JsonText::MaxDepth + 1},  // counting stops once past the limit
    };
    for (const Case& c : cases) {
        // Cuts the label to 40 characters, since the deepest text is 200000 long.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(JsonText::NestingDepth(c.text), c.depth);
    }
}

TEST(JsonText, ParseRefusesNestingBeyondTheLimitAndAcceptsItUpToTheLimit) {
    std::string why;
    EXPECT_FALSE(JsonText::Parse(Nested(JsonText::MaxDepth), &why).is_discarded()) << why;
    // One level too many, very many, and very many below an object, so that the count is not tied
    // to arrays.
    for (const std::string& text :
         {Nested(JsonText::MaxDepth + 1), Nested(50000, '[', ']'), "{\"a\":" + Nested(50000) + "}"}) {
        Json j = JsonText::Parse(text, &why);
        EXPECT_TRUE(j.is_discarded());
        EXPECT_EQ(why, "not valid JSON (nested more than 64 deep)");
        // Repeats the refusal for the ordered type, this time without asking for a reason.
        auto ordered = JsonText::Parse<nlohmann::ordered_json>(text);
        EXPECT_TRUE(ordered.is_discarded());
    }
    // Shallow but malformed text gets the plain reason, without the remark on depth.
    JsonText::Parse("{broken", &why);
    EXPECT_EQ(why, "not valid JSON");
}

// A value built in memory nested far deeper than a recursive serializer survives: only the shown start is visited.
TEST(JsonText, ExcerptShowsTheStartOfAnyValueWithinItsLength) {
    Json deep = Json::array();
    // Moves the value into its new wrapper; a copy would recurse through all the levels built so
    // far.
    for (int i = 0; i < 200000; ++i) deep = Json::array({std::move(deep)});
    Json wide = Json::array();
    for (int i = 0; i < 100000; ++i) wide.push_back(i);
    const Json small = Json::parse(R"({"a":[1,"x"],"b":{}})");
    const Json longText(std::string(1000, 'q'));
    const Json notUtf8(std::string("a\xff"));
    struct Case {
        const char* name;
        const Json* value;  // not copied: copying the deep one recurses as deep as it is
        std::string shown;
    };
    // The limit of 20 includes the dots: 17 brackets and 3 dots. The short value is exactly 20
    // characters long and appears whole.
    const Case cases[] = {
        {"short", &small, R"({"a":[1,"x"],"b":{}})"}, {"deep", &deep, std::string(17, '[') + "..."},
        {"wide", &wide, "[0,1,2,3,4,5,6,7,..."},      {"long string", &longText, "\"" + std::string(16, 'q') + "..."},
        {"not UTF-8", &notUtf8, "\"a\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = JsonText::Excerpt(*c.value, 20);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), 20u);
    }
    // The ordered type keeps z before a, the order in which the keys were written.
    EXPECT_EQ(JsonText::Excerpt(nlohmann::ordered_json::parse(R"({"z":1,"a":2})"), 80), R"({"z":1,"a":2})");
}

TEST(JsonText, QuotedReplacesBytesThatAreNotUtf8AndCutsLongText) {
    EXPECT_EQ(JsonText::Quoted("plain \"q\""), R"("plain \"q\"")");
    // Each bad byte gets a replacement character of its own.
    EXPECT_EQ(JsonText::Quoted("bad\xff\xfe"), "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\"");
    // Here the limit counts the text between the quotes, and the dots follow the closing quote.
    EXPECT_EQ(JsonText::Quoted(std::string(100, 'x'), 10), "\"" + std::string(10, 'x') + "\"...");
    // A cut never splits a character.
    EXPECT_EQ(JsonText::Quoted("ab\xC3\xA9", 3), "\"ab\"...");
}

TEST(JsonText, Utf8IsRecognised) {
    struct Case {
        std::string text;
        bool utf8;
    };
    const Case cases[] = {
        {"", true},
        {"ascii", true},
        {"caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", true},
        {"\xff", false},
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong '/'
        {"\xED\xA0\x80", false},      // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"a\x80z", false},            // a stray continuation byte
    };
    // Prints the text through Quoted, because some cases are not valid UTF-8.
    for (const Case& c : cases) EXPECT_EQ(JsonText::IsUtf8(c.text), c.utf8) << JsonText::Quoted(c.text);
}
