#include <gtest/gtest.h>

#include <cmath>

#include "engine/resources/JsonReader.h"

namespace qs {

// Numbers that JSON holds but our types cannot are errors, not silently wrapped or infinite values.
TEST(JsonReaderRange, OutOfRangeNumbersAreRejected) {
    struct Case {
        const char* text;
        bool asInt;  // else as float
    };
    const Case cases[] = {
        {"18446744073709551615", true},  // wraps to -1 through int64
        {"9223372036854775808", true},
        {"1e300", false},  // finite as a double, infinite as a float
        {"-1e39", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Json j = Json::parse(c.text);
        std::vector<std::string> errors;
        JsonReader r(j, "N.json", "n", &errors);
        if (c.asInt) {
            int out = 7;
            EXPECT_FALSE(JsonReader::Read(r, out));
            EXPECT_EQ(out, 7);
        } else {
            float out = 7;
            EXPECT_FALSE(JsonReader::Read(r, out));
            EXPECT_EQ(out, 7.f);
        }
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST(JsonReaderRange, VectorsRejectComponentsBeyondFloat) {
    Json j = Json::parse("[1, 1e300, 0]");
    std::vector<std::string> errors;
    JsonReader r(j, "N.json", "v", &errors);
    Vec3 v{0};
    EXPECT_FALSE(JsonReader::Read(r, v));
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace qs
