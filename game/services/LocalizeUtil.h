#pragma once
// The few translated texts of the game, by text key and language, from the "Localize" resource:
//   { "<key>": { "en": "...", "es": "...", ... }, ... }
// Languages are the eight codes below; members with other codes are skipped. The table is read once, when first
// used. A missing resource or key gives no text (the caller shows an empty caption).
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class Font;
class JsonReader;

// The resource's record: key -> language code -> text.
struct LocalizeTable {
    // A text is drawn at the size that fits its box, measured glyph by glyph: one of ours is at most 32 bytes.
    static constexpr size_t MaxTextBytes = 2000;
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> texts;
};
bool ReadAsset(JsonReader& r, LocalizeTable& out);

class LocalizeUtil {
public:
    static constexpr const char* ResourceName = "Localize";
    static constexpr const char* English = "en";
    // English, Spanish, Russian, Korean, German, Japanese, Chinese (Traditional), Chinese (Simplified).
    static constexpr std::array<const char*, 8> Languages = {"en", "es", "ru", "kr", "de", "jp", "cnt", "cns"};

    // Get(key, the device's language).
    static std::optional<std::string> Get(std::string_view key);
    // No text when the table has no such key; else the text in language, else the English one, else empty.
    static std::optional<std::string> Get(std::string_view key, std::string_view language);

    // The code of the device's language: its most preferred locale mapped to one of the eight, English when it
    // is none of them (or unknown).
    static std::string_view DeviceLanguage();
    // "ko_KR" -> "kr", "zh_TW" / "zh-Hant" -> "cnt", "zh_CN" / "zh" -> "cns", "fr_FR" -> "en".
    static std::string_view LanguageOfLocale(std::string_view locale);

    // A font that draws every text of the table: the system's CJK-capable text font, with the Latin set and
    // only the glyphs the table uses. Built once.
    static std::shared_ptr<Font> TextFont();
    // The same from the font file at path; when there is none or it cannot be read, a warning and the UI font.
    static std::shared_ptr<Font> LoadTextFont(const std::string& path);

    // The table, or nullptr when the resource is missing or unreadable (reported once).
    static const LocalizeTable* Table();
    // Every text of the table, in every language.
    static std::vector<std::string_view> AllTexts();
};

}  // namespace qs
