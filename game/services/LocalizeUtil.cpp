/*
 * Turns a text key into a string for the device's language, and provides a font able to draw those
 * strings. The system's locale list is reduced to one of the eight codes, which then selects a
 * text from the loaded table, with English as the fallback. ReadAsset fills that table and keeps
 * only those same codes. The font functions gather the glyphs they need from the table as well, so
 * the font follows the texts.
 */
#include "game/services/LocalizeUtil.h"

#include <algorithm>
#include <cctype>

#include "engine/render/Font.h"
#include "engine/resources/Resources.h"
#include "platform/native/NativeUtils.h"

namespace qs {

namespace {

// The array holds C strings, but comparing each with a string_view compares characters, not
// pointers.
bool IsLanguage(std::string_view code) {
    return std::find(LocalizeUtil::Languages.begin(), LocalizeUtil::Languages.end(), code) !=
           LocalizeUtil::Languages.end();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters because std::tolower is undefined for negative values, which UTF-8 bytes
    // become where char is signed.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool ReadAsset(JsonReader& r, LocalizeTable& out) {
    // Entries that are not of the expected shape are reported and skipped one by one, so a slip in one
    // translation loses only that text; they are logged together, as one line.
    std::vector<std::string> skipped;
    for (auto entry = r.value().begin(); entry != r.value().end(); ++entry) {
        if (!entry->is_object()) {
            skipped.push_back(r.file() + ": " + Debug::Excerpt(entry.key()) +
                              ": expected an object of language -> text, skipped");
            continue;
        }
        // This creates the entry even if no text in it survives the checks below. Such a key is
        // still found by Get, which then gives an empty string instead of no text.
        auto& languages = out.texts[entry.key()];
        for (auto text = entry->begin(); text != entry->end(); ++text) {
            // Tested before the type, so a member under any other code is passed over without a
            // warning, whatever it holds.
            if (!IsLanguage(text.key())) continue;
            if (!text->is_string()) {
                skipped.push_back(r.file() + ": " + Debug::Excerpt(entry.key()) + "." + text.key() +
                                  ": expected a text, skipped");
                continue;
            }
            // The limit counts UTF-8 bytes, not characters; a text of exactly 2000 bytes is kept.
            if (text->get_ref<const std::string&>().size() > LocalizeTable::MaxTextBytes) {
                skipped.push_back(r.file() + ": " + Debug::Excerpt(entry.key()) + "." + text.key() + ": a text of " +
                                  std::to_string(text->get_ref<const std::string&>().size()) + " bytes, past the " +
                                  std::to_string(LocalizeTable::MaxTextBytes) + " a text may have, skipped");
                continue;
            }
            languages[text.key()] = text->get<std::string>();
        }
    }
    Debug::LogWarnings(skipped);
    return true;
}

const LocalizeTable* LocalizeUtil::Table() { return Resources::Load<LocalizeTable>(ResourceName); }

std::optional<std::string> LocalizeUtil::Get(std::string_view key) { return Get(key, DeviceLanguage()); }

std::optional<std::string> LocalizeUtil::Get(std::string_view key, std::string_view language) {
    const LocalizeTable* table = Table();
    if (!table) return std::nullopt;
    auto entry = table->texts.find(key);
    if (entry == table->texts.end()) return std::nullopt;
    const auto& texts = entry->second;
    // A translation that is present but empty counts as found and is returned as it is; English is
    // tried only when the code is absent.
    if (auto it = texts.find(language); it != texts.end()) return it->second;
    if (auto it = texts.find(English); it != texts.end()) return it->second;
    return std::string();
}

namespace {
// One of the eight codes for a locale whose language is one of them, else nothing.
std::optional<std::string_view> KnownLanguageOf(std::string_view locale) {
    // "language[_-]region-or-script[...]", optionally with ".encoding" or "@modifier".
    const std::string l = Lower(locale.substr(0, locale.find_first_of(".@")));
    // "zh_TW.UTF-8" arrives here as "zh_tw" and splits into "zh" and "_tw". The rest keeps its
    // separator, which the region tests below rely on.
    const size_t sep = l.find_first_of("_-");
    const std::string language = l.substr(0, sep);
    const std::string rest = sep == std::string::npos ? "" : l.substr(sep);
    if (language == "en") return "en";
    if (language == "es") return "es";
    if (language == "ru") return "ru";
    // The table's codes for Korean and Japanese differ from the locale codes "ko" and "ja", so
    // they can't be passed through.
    if (language == "ko") return "kr";
    if (language == "de") return "de";
    if (language == "ja") return "jp";
    if (language == "zh") {
        auto has = [&](const char* part) { return rest.find(part) != std::string::npos; };
        // An explicit script wins over the region: "zh-Hans-HK" gives "cns" although it also
        // contains "-hk".
        if (has("hans")) return "cns";
        if (has("hant") || has("_tw") || has("-tw") || has("_hk") || has("-hk") || has("_mo") || has("-mo"))
            return "cnt";
        return "cns";
    }
    return std::nullopt;
}
}  // namespace

std::string_view LocalizeUtil::LanguageOfLocale(std::string_view locale) {
    return KnownLanguageOf(locale).value_or(English);
}

// Locales that map to nothing are passed over, so the list fr_FR, de_DE gives "de".
// LanguageOfLocale would not do here, since it already answers "en" for the first.
std::string_view LocalizeUtil::DeviceLanguage() {
    // The first preference the game speaks; English when it speaks none of them.
    for (const std::string& locale : NativeUtils::PreferredLocales())
        if (std::optional<std::string_view> language = KnownLanguageOf(locale)) return *language;
    return English;
}

std::vector<std::string_view> LocalizeUtil::AllTexts() {
    // The views point into the table's own strings, so they must not outlive it.
    std::vector<std::string_view> out;
    if (const LocalizeTable* table = Table())
        for (auto& [key, texts] : table->texts)
            for (auto& [language, text] : texts) out.push_back(text);
    return out;
}

std::shared_ptr<Font> LocalizeUtil::LoadTextFont(const std::string& path) {
    // An empty path skips loading and ends in the same fallback as a file that fails to load.
    std::shared_ptr<Font> font = path.empty() ? nullptr : Font::Load(path, Font::LatinSetWith(AllTexts()));
    if (font && font->valid()) return font;
    // Without it the Latin languages still read in the UI font; the others show its replacement glyph.
    Debug::LogWarning(path.empty() ? std::string("No text font for Korean, Japanese and Chinese is installed")
                                   : "The text font '" + path + "' could not be used");
    Debug::LogWarning("Translated texts fall back to the UI font (install fonts-wqy-microhei or set QS_TEXT_FONT)");
    return Font::Default();
}

std::shared_ptr<Font> LocalizeUtil::TextFont() {
    // Initialized on the first call and kept for the rest of the run, including when the result is
    // the fallback font.
    static const std::shared_ptr<Font> font = LoadTextFont(Font::FindTextFontPath());
    return font;
}

}  // namespace qs
