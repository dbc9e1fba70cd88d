/*
 * Turns one save value into the bytes of a file and back. Encode serializes, then compresses, then
 * enciphers, and puts a flags byte in front; Decode reads that byte and undoes the same steps in
 * reverse. The flags, not the settings, tell Decode which steps were used, so files written under
 * different compression settings stay readable. Failures come back as an Outcome with a message.
 */
#include "game/persistence/SaveFileCodec.h"

#include "game/persistence/CryptoUtil.h"
#include "game/persistence/GZipUtil.h"
#include "game/persistence/Nrbf.h"

namespace qs::SaveFileCodec {

namespace {
constexpr std::uint8_t Crypt = SaveFileFlags::Crypt;
constexpr std::uint8_t Compress = SaveFileFlags::Compress;
}  // namespace

Outcome<Bytes> Encode(const SaveValue& value, const SaveFileSettings& settings) {
    Bytes payload = Nrbf::Serialize(value);
    std::uint8_t flags = 0;
    // Compression must come before encryption, since Decode deciphers first. With both steps on,
    // the flags byte is 2 | 1 = 3.
    if (settings.enableCompression) {
        auto packed = GZipUtil::Compress(payload);
        if (!packed) return packed;
        payload = std::move(*packed.value);
        flags |= Compress;
    }
    if (settings.cryptKey) {
        auto sealed = CryptoUtil::Encrypt(payload, *settings.cryptKey, settings.cryptIv);
        if (!sealed) return sealed;
        payload = std::move(*sealed.value);
        flags |= Crypt;
    }
    Bytes file;
    file.reserve(payload.size() + 1);
    file.push_back(flags);
    file.insert(file.end(), payload.begin(), payload.end());
    return Outcome<Bytes>::Ok(std::move(file));
}

Outcome<SaveValue> Decode(std::span<const std::uint8_t> file, const SaveFileSettings& settings) {
    using Result = Outcome<SaveValue>;
    // Must precede the read of file[0]; Encode writes at least the flags byte.
    if (file.empty()) return Result::Fail("the file is empty");
    const std::uint8_t flags = file[0];
    if (flags & ~(Crypt | Compress)) return Result::Fail("unknown flags in the file header");
    const bool decipher = (flags & Crypt) && settings.cryptKey;
    // Enciphered data read without a key is taken as it is and then fails to decode; say why.
    const std::string hint = (flags & Crypt) && !decipher ? " (the file is encrypted and no key is set)" : "";
    std::span<const std::uint8_t> payload = file.subspan(1);
    // These own the bytes that payload points into, so they must outlive the Deserialize call.
    Bytes deciphered, unpacked;
    if (decipher) {
        auto plain = CryptoUtil::Decrypt(payload, *settings.cryptKey, settings.cryptIv);
        if (!plain) return Result::Fail(std::move(plain.error));
        deciphered = std::move(*plain.value);
        payload = deciphered;
    }
    if (flags & Compress) {
        auto raw = GZipUtil::Uncompress(payload);
        if (!raw) return Result::Fail(raw.error + hint);
        unpacked = std::move(*raw.value);
        payload = unpacked;
    }
    auto value = Nrbf::Deserialize(payload);
    if (!value) value.error += hint;
    return value;
}

}  // namespace qs::SaveFileCodec
