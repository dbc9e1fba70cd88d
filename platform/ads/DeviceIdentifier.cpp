/*
 * Reads the system's machine id and validates it, falling back to 32 random hex digits when the
 * file is absent or malformed.
 */
#include "platform/ads/DeviceIdentifier.h"

#include <cctype>
#include <fstream>
#include <random>

namespace qs {

std::string ParseMachineId(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    std::string id = text.substr(a, b - a);
    // The length is checked after trimming, so 32 digits plus a newline pass, while 31 digits or
    // an empty text give an empty id.
    if (id.size() != 32) return {};
    for (char& c : id) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return id;
}

std::string DeviceUniqueIdentifier() {
    std::ifstream in("/etc/machine-id");
    std::string text(64, '\0');
    in.read(text.data(), std::streamsize(text.size()));  // bounded: a machine id is 33 bytes
    // Keeps just the bytes that were read; a file that cannot be opened leaves 0.
    text.resize(size_t(in.gcount()));
    std::string id = ParseMachineId(text);
    if (!id.empty()) return id;
    std::random_device device;
    std::mt19937_64 gen((uint64_t(device()) << 32) ^ device());
    static constexpr char Hex[] = "0123456789abcdef";
    id.clear();
    for (int i = 0; i < 32; ++i) id += Hex[gen() % 16];
    return id;
}

}  // namespace qs
