#pragma once
// Where the desktop build sends the player who agrees to rate the game: a fixed address shipped in content
// ("StoreSettings"), never one taken from outside input.
#include <string>
#include <string_view>

namespace qs {

class JsonReader;

struct StoreSettings {
    std::string storeUrl;

    // The asset's record; an empty address (logged) when the asset is missing or broken.
    static StoreSettings Load();
};
bool ReadAsset(JsonReader& r, StoreSettings& out);

// Whether url may be handed to the system's URL opener: an http(s) address of bounded length, with no spaces or
// control characters.
bool IsOpenableStoreUrl(std::string_view url);

}  // namespace qs
