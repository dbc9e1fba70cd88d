/*
 * Loads the store address from content and holds the address check, which ReadAsset applies while
 * the asset is read.
 */
#include "platform/native/StoreSettings.h"

#include "engine/resources/Resources.h"

namespace qs {

namespace {
constexpr size_t MaxUrlLength = 2048;
}

bool IsOpenableStoreUrl(std::string_view url) {
    if (url.size() > MaxUrlLength) return false;
    const bool scheme = url.starts_with("https://") || url.starts_with("http://");
    if (!scheme) return false;
    const size_t host = url.find("://") + 3;
    if (host >= url.size() || url[host] == '/') return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and refused as
    // control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

bool ReadAsset(JsonReader& r, StoreSettings& out) {
    if (!r.Required("storeUrl", out.storeUrl)) return false;
    if (!IsOpenableStoreUrl(out.storeUrl)) return r.Fail("storeUrl \"" + out.storeUrl + "\" is not an http(s) address");
    return true;
}

StoreSettings StoreSettings::Load() {
    const StoreSettings* settings = Resources::Load<StoreSettings>("StoreSettings");
    return settings ? *settings : StoreSettings{};
}

}  // namespace qs
