#pragma once
// Table-driven checks of a content reader's bounds. Each row names a field of a good document by its JSON
// pointer and the range the reader allows; the check reads the document with the field at each end of the range
// (no problem), and just past either end, at 2147483647 and at a negative value (one problem, whose line names the
// field, the bad value and the range). A list row does the same with the number of entries.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resources/JsonReader.h"

namespace qs::FieldBounds {

// Reads a document; the problems are appended, each one line.
using Reader = std::function<void(const Json& document, std::vector<std::string>& problems)>;

struct Row {
    std::string pointer;  // "/data/0/Look/Muzzle/1": a number (of a vector when component is set) or a list
    double lo = 0, hi = 0;
    // ListOfDistinct: a list whose entries must differ from each other, so that only the counts past the bound
    // are tried; other fields may name its entries, so more problems may follow the first.
    enum Kind { Whole, Number, Component, List, ListOfDistinct } kind = Number;
    const char* why = nullptr;     // the reason the line gives, when it is not the reader's usual "expected ..."
    double least = NAN;            // the lowest value read without a problem, when other checks ask more than lo
    const char* whyLow = nullptr;  // the reason for a value below the range, when it differs from why
};

// A shipped content file ("PlayerWeaponMaster", "animations/PlayerClips") as JSON.
inline Json Shipped(const std::string& name) {
    std::ifstream in(std::string(QS_SOURCE_DIR) + "/content/" + name + ".json", std::ios::binary);
    return Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

inline std::string Text(double v) {
    std::ostringstream ss;
    ss << v;
    return ss.str();
}

// The field as a problem line names it: "data[0].Look.Muzzle" for "/data/0/Look/Muzzle/1" (a component names its
// vector).
inline std::string FieldPath(const Row& row) {
    std::vector<std::string> parts;
    std::string p = row.pointer;
    for (size_t at = 1; at <= p.size();) {
        size_t next = p.find('/', at);
        if (next == std::string::npos) next = p.size();
        parts.push_back(p.substr(at, next - at));
        at = next + 1;
    }
    if (row.kind == Row::Component) parts.pop_back();
    std::string path;
    for (const std::string& part : parts) {
        const bool index = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
        path += index ? "[" + part + "]" : (path.empty() ? "" : ".") + part;
    }
    return path;
}

inline std::string Why(const Row& row) {
    if (row.why) return row.why;
    if (row.kind == Row::Component) {
        auto v = [](double x) { return "[" + Text(x) + ", " + Text(x) + ", " + Text(x) + "]"; };
        return "expected each component from " + v(row.lo) + " to " + v(row.hi);
    }
    return "expected a value from " + Text(row.lo) + " to " + Text(row.hi);
}

inline std::vector<std::string> ReadWith(const Reader& read, const Json& base, const Row& row, const Json& value) {
    Json doc = base;
    doc[Json::json_pointer(row.pointer)] = value;
    std::vector<std::string> problems;
    read(doc, problems);
    return problems;
}

inline void ExpectRefused(const std::vector<std::string>& problems, const Row& row, const std::string& needle) {
    ASSERT_FALSE(problems.empty()) << "no problem";
    if (row.kind != Row::ListOfDistinct) {
        EXPECT_EQ(problems.size(), 1u) << problems.back();
    }
    EXPECT_NE(problems[0].find("field \"" + FieldPath(row) + "\""), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(needle), std::string::npos) << "wanted: " << needle << "\n" << problems[0];
    EXPECT_EQ(problems[0].find('\n'), std::string::npos);
}

inline void ExpectBounded(const Reader& read, const Json& base, const Row& row) {
    SCOPED_TRACE(row.pointer);
    ASSERT_TRUE(base.contains(Json::json_pointer(row.pointer))) << "no such field in the document";
    {
        std::vector<std::string> problems;
        read(base, problems);
        ASSERT_TRUE(problems.empty()) << problems[0];
    }
    if (row.kind == Row::List || row.kind == Row::ListOfDistinct) {
        // A list of copies of its first entry; an object of named entries gets names of its own.
        const Json& original = base[Json::json_pointer(row.pointer)];
        const Json entry = original.is_object() ? original.begin().value() : original.at(0);
        auto list = [&](size_t n) {
            if (!original.is_object()) return Json(std::vector<Json>(n, entry));
            Json named = Json::object();
            for (size_t i = 0; i < n; ++i) named["e" + std::to_string(i)] = entry;
            return named;
        };
        const size_t most = size_t(row.hi);
        if (row.kind == Row::List) {
            std::vector<std::string> problems = ReadWith(read, base, row, list(most));
            EXPECT_TRUE(problems.empty()) << "at most " << most << " entries: " << problems[0];
        }
        for (size_t n : {most + 1, most * 10}) {
            SCOPED_TRACE(n);
            ExpectRefused(ReadWith(read, base, row, list(n)), row,
                          "expected at most " + std::to_string(most) + " entries, not " + std::to_string(n));
        }
        return;
    }
    const double step = row.kind == Row::Whole ? 1 : std::max(std::abs(row.hi), std::abs(row.lo)) * 1e-3 + 1e-3;
    for (double inside : {std::isnan(row.least) ? row.lo : row.least, row.hi}) {
        SCOPED_TRACE(inside);
        std::vector<std::string> problems = ReadWith(read, base, row, inside);
        EXPECT_TRUE(problems.empty()) << problems[0];
    }
    std::vector<double> outside{row.hi + step, row.lo - step, 2147483647.0};
    if (row.lo >= 0)
        outside.push_back(-1);
    else
        outside.push_back(-2147483647.0);
    for (double bad : outside) {
        SCOPED_TRACE(bad);
        Json value = row.kind == Row::Whole ? Json(int64_t(bad)) : Json(bad);
        ExpectRefused(ReadWith(read, base, row, value), row, bad < row.lo && row.whyLow ? row.whyLow : Why(row));
    }
}

// Every row of a table against one document.
inline void ExpectBounded(const Reader& read, const Json& base, const std::vector<Row>& rows) {
    for (const Row& row : rows) ExpectBounded(read, base, row);
}

// A reader of a record type T through JsonReader, as Resources reads an asset.
template <class T>
Reader ReaderOf(const std::string& file) {
    return [file](const Json& document, std::vector<std::string>& problems) {
        T out;
        JsonReader r(document, file, "", &problems);
        JsonReader::Read(r, out);
    };
}

}  // namespace qs::FieldBounds
