#pragma once
// Typed reading of JSON data assets that names the file, the field path and the bad value on every error.
//   A record type T is read by a free function `bool ReadAsset(JsonReader& r, T& out)` found by argument-
//   dependent lookup; inside it, `r.Required("field", out.field)` / `r.Optional(...)` read the members.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/core/Math.h"

namespace qs {

using Json = nlohmann::json;

class JsonReader {
public:
    // errors is shared by every child reader, so the first reader sees all problems.
    JsonReader(const Json& value, std::string file, std::string path, std::vector<std::string>* errors)
        : value_(value), file_(std::move(file)), path_(std::move(path)), errors_(errors) {}

    const Json& value() const { return value_; }
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }
    bool ok() const { return errors_->empty(); }

    // Records an error at this reader's path (or a member of it) and returns false.
    bool Fail(const std::string& why) const { return FailAt(path_, value_, why); }
    bool FailAt(const std::string& path, const Json& value, const std::string& why) const;
    // Checks of a member already read (key names it in the message); record an error and return false when broken.
    template <class T>
    bool MustBePositive(const char* key, T value) const {
        return value > 0 || FailAt(Join(key), Json(value), "must be positive");
    }
    template <class T>
    bool MustNotBeNegative(const char* key, T value) const {
        return !(value < 0) || FailAt(Join(key), Json(value), "must not be negative");
    }

    bool Has(const char* key) const { return value_.is_object() && value_.contains(key); }

    template <class T>
    bool Required(const char* key, T& out) {
        if (!value_.is_object()) return Fail("expected an object");
        auto it = value_.find(key);
        if (it == value_.end()) return FailAt(Join(key), Json(), "missing");
        JsonReader child(*it, file_, Join(key), errors_);
        return Read(child, out);
    }
    // Missing keys keep out as it is (its default); a present but bad value is an error.
    template <class T>
    bool Optional(const char* key, T& out) {
        if (!value_.is_object()) return Fail("expected an object");
        auto it = value_.find(key);
        if (it == value_.end() || it->is_null()) return true;
        JsonReader child(*it, file_, Join(key), errors_);
        return Read(child, out);
    }
    // Optional, and the value must lie within [lo, hi] (a vector: each component within lo's and hi's); out of
    // bounds is an error and out keeps what it had. Content from outside is bounded where it is read, so that
    // nothing further on meets a coin count of -5 or a position of 1e38.
    template <class T>
    bool OptionalWithin(const char* key, T& out, const T& lo, const T& hi) {
        if (!value_.is_object()) return Fail("expected an object");
        auto it = value_.find(key);
        if (it == value_.end() || it->is_null()) return true;
        JsonReader child(*it, file_, Join(key), errors_);
        T value = out;
        if (!Read(child, value)) return false;
        if (!InBounds(value, lo, hi)) return child.Fail("expected " + BoundsText(lo, hi));
        out = value;
        return true;
    }
    // Required, and within [lo, hi] as OptionalWithin.
    template <class T>
    bool RequiredWithin(const char* key, T& out, const T& lo, const T& hi) {
        if (!value_.is_object()) return Fail("expected an object");
        if (!value_.contains(key)) return FailAt(Join(key), Json(), "missing");
        return OptionalWithin(key, out, lo, hi);
    }
    // A list (or an object of named entries) of at most maxCount entries (or missing, when not required); a
    // longer one is refused before any entry is read.
    template <class C>
    bool ListOf(const char* key, C& out, size_t maxCount, bool required) {
        if (!value_.is_object()) return Fail("expected an object");
        auto it = value_.find(key);
        if (it == value_.end() || it->is_null()) return required ? FailAt(Join(key), Json(), "missing") : true;
        JsonReader child(*it, file_, Join(key), errors_);
        if ((it->is_array() || it->is_object()) && it->size() > maxCount)
            return child.Fail("expected at most " + std::to_string(maxCount) + " entries, not " +
                              std::to_string(it->size()));
        return Read(child, out);
    }
    // An enumeration written by name, from a table of names and values.
    template <class E>
    bool Enum(const char* key, E& out, const std::vector<std::pair<const char*, E>>& names, bool required = true) {
        if (!value_.is_object()) return Fail("expected an object");
        auto it = value_.find(key);
        if (it == value_.end()) return required ? FailAt(Join(key), Json(), "missing") : true;
        if (it->is_string())
            for (auto& [n, v] : names)
                if (*it == n) {
                    out = v;
                    return true;
                }
        std::string allowed;
        for (auto& [n, v] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
        return FailAt(Join(key), *it, "expected one of " + allowed);
    }

    // Reading of one value of any supported type at this reader's position.
    static bool Read(JsonReader& r, int& out);
    static bool Read(JsonReader& r, float& out);
    static bool Read(JsonReader& r, double& out);
    static bool Read(JsonReader& r, bool& out);
    static bool Read(JsonReader& r, std::string& out);
    static bool Read(JsonReader& r, Vec2& out);
    static bool Read(JsonReader& r, Vec3& out);
    static bool Read(JsonReader& r, Color& out);  // "#rrggbb[aa]" or [r, g, b(, a)] in 0..1
    template <class T>
    static bool Read(JsonReader& r, std::vector<T>& out) {
        if (!r.value_.is_array()) return r.Fail("expected a list");
        out.clear();
        out.resize(r.value_.size());
        bool good = true;
        for (size_t i = 0; i < r.value_.size(); ++i) {
            JsonReader child(r.value_[i], r.file_, r.path_ + "[" + std::to_string(i) + "]", r.errors_);
            good = Read(child, out[i]) && good;
        }
        return good;
    }
    template <class T>
    static bool Read(JsonReader& r, std::map<std::string, T>& out) {
        if (!r.value_.is_object()) return r.Fail("expected an object");
        out.clear();
        bool good = true;
        for (auto it = r.value_.begin(); it != r.value_.end(); ++it) {
            JsonReader child(it.value(), r.file_, r.Join(it.key().c_str()), r.errors_);
            good = Read(child, out[it.key()]) && good;
        }
        return good;
    }
    template <class T, class = std::enable_if_t<std::is_class_v<T>>,
              class = decltype(ReadAsset(std::declval<JsonReader&>(), std::declval<T&>()))>
    static bool Read(JsonReader& r, T& out) {
        if (!r.value_.is_object()) return r.Fail("expected an object");
        size_t before = r.errors_->size();
        ReadAsset(r, out);
        return r.errors_->size() == before;
    }

private:
    template <class T>
    static bool InBounds(const T& v, const T& lo, const T& hi) {
        return lo <= v && v <= hi;
    }
    static bool InBounds(const Vec3& v, const Vec3& lo, const Vec3& hi);
    static std::string BoundsText(double lo, double hi);
    static std::string BoundsText(const Vec3& lo, const Vec3& hi);
    std::string Join(const char* key) const { return path_.empty() ? std::string(key) : path_ + "." + key; }
    const Json& value_;
    std::string file_;
    std::string path_;
    std::vector<std::string>* errors_;
};

// Parses text and reads a T from it; false with the errors (each naming file, field and value) on failure.
template <class T>
bool ReadJsonText(const std::string& text, const std::string& file, T& out, std::vector<std::string>& errors) {
    std::string why;
    Json j = JsonText::Parse(text, &why);
    if (j.is_discarded()) {
        errors.push_back(file + ": " + why);
        return false;
    }
    JsonReader r(j, file, "", &errors);
    return JsonReader::Read(r, out);
}

}  // namespace qs
