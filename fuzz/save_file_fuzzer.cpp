// libFuzzer target for the save file reader: any bytes a save file may hold, read as the game reads them
// (no key) and with a key set. Whatever it accepts must come back unchanged from our own writer.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/persistence/Nrbf.h"
#include "game/persistence/SaveFileCodec.h"

namespace {

bool Same(const qs::SaveValue& a, const qs::SaveValue& b) {
    if (auto* fa = std::get_if<float>(&a)) {
        auto* fb = std::get_if<float>(&b);
        return fb && (std::isnan(*fa) ? std::isnan(*fb) : *fa == *fb);
    }
    return a == b;
}

void Check(std::span<const std::uint8_t> file, const qs::SaveFileSettings& settings) {
    auto value = qs::SaveFileCodec::Decode(file, settings);
    if (!value) {
        if (value.error.empty()) std::abort();  // a refusal must say why
        return;
    }
    auto again = qs::Nrbf::Deserialize(qs::Nrbf::Serialize(*value.value));
    if (!again || !Same(*again.value, *value.value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::span<const std::uint8_t> file(data, size);
    Check(file, qs::SaveFileSettings{});
    static const qs::SaveFileSettings keyed{false, std::string("fuzz key"), std::nullopt};
    if (size > 0 && (data[0] & qs::SaveFileFlags::Crypt)) Check(file, keyed);
    return 0;
}
