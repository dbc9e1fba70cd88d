// The cipher and a digest over a 64 KB save: CryptoUtil on the build's backend (OpenSSL's libcrypto unless
// QS_PORTABLE_CRYPTO) next to PortableCrypto, what the web build runs.
#include <benchmark/benchmark.h>

#include "game/persistence/CryptoUtil.h"
#include "game/crypto/PortableCrypto.h"

using namespace qs;

namespace {

// Bytes hashed or encrypted in one iteration: 64 * 1024 = 65536.
constexpr size_t SaveSize = 64 * 1024;
// Fixed key and IV, so repeated runs process identical input; only the first five bytes are listed
// and the rest are zero.
const PortableCrypto::AesKey256 PortableKey{'b', 'e', 'n', 'c', 'h'};
const PortableCrypto::AesBlock PortableIv{'b', 'e', 'n', 'c', 'h'};

// Fills the save with a repeatable pattern: the cast keeps the low byte, so the bytes start 7,
// 138, 13 (269 - 256). As 131 is odd, all 256 values occur before the pattern repeats.
Bytes Save() {
    Bytes b(SaveSize);
    for (size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 131 + 7);
    return b;
}

template <class Run>
void Measure(benchmark::State& state, size_t bytes, Run&& run) {
    // DoNotOptimize keeps the unused result alive, so the work can't be dropped. What the caller
    // prepared beforehand stays untimed.
    for (auto _ : state) benchmark::DoNotOptimize(run());
    // Read after the loop, when iterations() is final; bytes is the input size of one run.
    state.SetBytesProcessed(std::int64_t(bytes * state.iterations()));
}

void BM_CryptoUtilEncrypt(benchmark::State& state) {
    const Bytes save = Save();
    Measure(state, save.size(), [&] { return CryptoUtil::Encrypt(save, "bench key", std::nullopt); });
}
void BM_CryptoUtilDecrypt(benchmark::State& state) {
    const Bytes sealed = *CryptoUtil::Encrypt(Save(), "bench key", std::nullopt).value;
    // Throughput counts the sealed bytes going in, not the plaintext coming out.
    Measure(state, sealed.size(), [&] { return CryptoUtil::Decrypt(sealed, "bench key", std::nullopt); });
}
void BM_CryptoUtilSha256(benchmark::State& state) {
    const Bytes save = Save();
    // Copied to a string up front, so the conversion stays out of the timing.
    const std::string text(save.begin(), save.end());
    Measure(state, text.size(), [&] { return CryptoUtil::Hash(text, HashAlgorithm::SHA256); });
}

void BM_PortableEncrypt(benchmark::State& state) {
    const Bytes save = Save();
    Measure(state, save.size(), [&] { return PortableCrypto::Aes256CbcEncrypt(save, PortableKey, PortableIv); });
}
void BM_PortableDecrypt(benchmark::State& state) {
    const Bytes sealed = PortableCrypto::Aes256CbcEncrypt(Save(), PortableKey, PortableIv);
    Measure(state, sealed.size(), [&] { return PortableCrypto::Aes256CbcDecrypt(sealed, PortableKey, PortableIv); });
}
void BM_PortableSha256(benchmark::State& state) {
    const Bytes save = Save();
    Measure(state, save.size(), [&] { return PortableCrypto::Sha256(save); });
}

}  // namespace

// Registered in pairs, so each CryptoUtil figure is listed next to its portable counterpart.
BENCHMARK(BM_CryptoUtilEncrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PortableEncrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CryptoUtilDecrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PortableDecrypt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CryptoUtilSha256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PortableSha256)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
