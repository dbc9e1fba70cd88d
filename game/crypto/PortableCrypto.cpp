/*
 * Computes MD5, SHA-1 and SHA-256 digests, and encrypts or decrypts byte strings with AES-256 in
 * CBC mode. The digests share one path: ForEachPaddedBlock cuts the message into blocks, a lambda
 * folds each block into the state words h, and StoreWords turns those into bytes. For AES, the
 * lookup tables are built from field arithmetic at compile time, the Aes256 constructor expands
 * the key, and the CBC functions pass blocks through it in order. Nothing is kept between calls.
 */
#include "game/crypto/PortableCrypto.h"

#include <algorithm>
#include <bit>

namespace qs::PortableCrypto {
namespace {

using std::rotl;
using std::rotr;
using std::uint32_t;
using std::uint64_t;
using std::uint8_t;

// ---- The digests -------------------------------------------------------------------------------------
// All three take 64-byte blocks and pad the message the same way: a 1 bit, zeros up to 8 bytes short of
// a block, then the length in bits as 64 bits (little-endian for MD5, big-endian for SHA).

constexpr size_t DigestBlock = 64;

// Whole blocks are read straight from data; only the remainder is copied, so that the padding can
// be added behind it. compress is called at least once, even for an empty message.
template <class Compress>
void ForEachPaddedBlock(std::span<const uint8_t> data, std::endian lengthOrder, Compress&& compress) {
    const size_t whole = data.size() / DigestBlock;
    for (size_t i = 0; i < whole; ++i) compress(data.data() + i * DigestBlock);

    // Starts as zeros, so the padding's zero bytes need no writing.
    std::array<uint8_t, 2 * DigestBlock> tail{};
    const size_t rest = data.size() - whole * DigestBlock;
    std::copy_n(data.begin() + std::ptrdiff_t(whole * DigestBlock), rest, tail.begin());
    tail[rest] = 0x80;
    // The remainder, the 0x80 byte and the 8 length bytes must fit: 55 bytes left over fill one
    // block exactly (55 + 9 = 64), while 56 need a second.
    const size_t tailSize = rest + 1 + 8 <= DigestBlock ? DigestBlock : 2 * DigestBlock;
    const uint64_t bits = uint64_t(data.size()) * 8;
    for (size_t i = 0; i < 8; ++i) {
        // A 3-byte message has 24 bits, so 0x18 lands in byte 56 of the block in little-endian
        // order and in byte 63 in big-endian.
        const size_t shift = lengthOrder == std::endian::little ? 8 * i : 56 - 8 * i;
        tail[tailSize - 8 + i] = uint8_t(bits >> shift);
    }
    for (size_t at = 0; at < tailSize; at += DigestBlock) compress(tail.data() + at);
}

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters:
// 01 02 03 04 gives 0x04030201 here and 0x01020304 in LoadBig.
uint32_t LoadLittle(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t LoadBig(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The reverse of LoadLittle and LoadBig for a whole digest state; order must be the one the digest
// loads its words with.
template <size_t N>
std::array<uint8_t, 4 * N> StoreWords(const std::array<uint32_t, N>& words, std::endian order) {
    std::array<uint8_t, 4 * N> out{};
    for (size_t i = 0; i < N; ++i)
        for (size_t b = 0; b < 4; ++b) {
            const size_t shift = order == std::endian::little ? 8 * b : 24 - 8 * b;
            out[4 * i + b] = uint8_t(words[i] >> shift);
        }
    return out;
}

// MD5: floor(abs(sin(i + 1)) * 2^32), and the rotation of each step.
constexpr std::array<uint32_t, 64> Md5Sines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// One row per round of 16 steps; within a round the four amounts repeat, picked by i % 4.
constexpr std::array<std::array<int, 4>, 4> Md5Shifts = {
    {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}}};

// SHA-256: the first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::array<uint32_t, 64> Sha256Roots = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Bit by bit, takes y where x is 1 and z where x is 0.
uint32_t Choose(uint32_t x, uint32_t y, uint32_t z) { return (x & y) ^ (~x & z); }
// Each result bit is the value that at least two of the three inputs have.
uint32_t Majority(uint32_t x, uint32_t y, uint32_t z) { return (x & y) ^ (x & z) ^ (y & z); }

// ---- AES ---------------------------------------------------------------------------------------------

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t Times2(uint8_t a) { return uint8_t(a << 1) ^ (a & 0x80 ? 0x1b : 0x00); }
// Shift-and-add with xor as the addition: a doubles at every step and is added in where b has a 1
// bit. For 0x80 times 3 that is 0x80 ^ 0x1b = 0x9b, the doubling having wrapped through the
// modulus.
constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    for (; b; b >>= 1, a = Times2(a))
        if (b & 1) product ^= a;
    return product;
}

// The S-box from its definition: the multiplicative inverse (a^254; 0 for 0) through the affine map.
constexpr std::array<uint8_t, 256> MakeSBox() {
    std::array<uint8_t, 256> box{};
    for (int x = 0; x < 256; ++x) {
        uint8_t inverse = 1, power = uint8_t(x);
        // Square and multiply: 254 is 11111110 in binary, so the result is x^2 * x^4 * ... *
        // x^128. Every nonzero x has x^255 = 1, which makes x^254 its inverse.
        for (int e = 254; e; e >>= 1, power = Multiply(power, power))
            if (e & 1) inverse = Multiply(inverse, power);
        if (x == 0) inverse = 0;
        const uint8_t b = inverse;
        // For x = 1 the inverse is 1, the rotations xor to 0x1f, and 0x1f ^ 0x63 gives 0x7c.
        box[size_t(x)] = uint8_t(b ^ rotl(b, 1) ^ rotl(b, 2) ^ rotl(b, 3) ^ rotl(b, 4) ^ 0x63);
    }
    return box;
}
constexpr std::array<uint8_t, 256> SBox = MakeSBox();
constexpr std::array<uint8_t, 256> MakeInverseSBox() {
    std::array<uint8_t, 256> box{};
    // The S-box is a permutation, so every entry of the inverse is written exactly once.
    for (size_t x = 0; x < 256; ++x) box[SBox[x]] = uint8_t(x);
    return box;
}
constexpr std::array<uint8_t, 256> InverseSBox = MakeInverseSBox();

// The state is the block as it comes: byte r + 4c is row r of column c.
using State = AesBlock;

// Xor undoes itself, so the same step serves both directions. roundKey must point at 16 readable
// bytes.
void AddRoundKey(State& s, const uint8_t* roundKey) {
    for (size_t i = 0; i < 16; ++i) s[i] ^= roundKey[i];
}

void Substitute(State& s, const std::array<uint8_t, 256>& box) {
    for (uint8_t& b : s) b = box[b];
}

// Row r turns left by r columns to encrypt, right to decrypt.
void ShiftRows(State& s, bool inverse) {
    // The rows are rewritten in place, so the old bytes have to be read from a copy. Row 0 does
    // not move.
    const State in = s;
    for (size_t r = 1; r < 4; ++r)
        for (size_t c = 0; c < 4; ++c) {
            // In row 1, column 0 takes its byte from column 1 to encrypt and from column 3 to
            // decrypt.
            const size_t from = inverse ? (c + 4 - r) % 4 : (c + r) % 4;
            s[r + 4 * c] = in[r + 4 * from];
        }
}

// The products by one coefficient, so a column mix is lookups.
constexpr std::array<uint8_t, 256> TimesTable(uint8_t k) {
    std::array<uint8_t, 256> table{};
    for (size_t x = 0; x < 256; ++x) table[x] = Multiply(uint8_t(x), k);
    return table;
}
using MixRow = std::array<std::array<uint8_t, 256>, 4>;
// Each column times a fixed polynomial: {03}x^3 + {01}x^2 + {01}x + {02}, or its inverse
// {0b}x^3 + {0d}x^2 + {09}x + {0e}; as a matrix, each row is the one above turned right by one.
constexpr MixRow ForwardMix = {TimesTable(2), TimesTable(3), TimesTable(1), TimesTable(1)};
constexpr MixRow InverseMix = {TimesTable(14), TimesTable(11), TimesTable(13), TimesTable(9)};

void MixColumns(State& s, const MixRow& m) {
    for (size_t c = 0; c < 16; c += 4) {
        // Every output byte depends on all four inputs, so they are saved before the first is
        // overwritten.
        const uint8_t a0 = s[c], a1 = s[c + 1], a2 = s[c + 2], a3 = s[c + 3];
        s[c] = m[0][a0] ^ m[1][a1] ^ m[2][a2] ^ m[3][a3];
        // The same four tables serve each row, moved one place right. In both directions the
        // coefficients xor to 1 (2 ^ 3 ^ 1 ^ 1), so a column of four equal bytes comes out
        // unchanged.
        s[c + 1] = m[3][a0] ^ m[0][a1] ^ m[1][a2] ^ m[2][a3];
        s[c + 2] = m[2][a0] ^ m[3][a1] ^ m[0][a2] ^ m[1][a3];
        s[c + 3] = m[1][a0] ^ m[2][a1] ^ m[3][a2] ^ m[0][a3];
    }
}

constexpr size_t Block = 16;

}  // namespace

Md5Digest Md5(std::span<const uint8_t> data) {
    std::array<uint32_t, 4> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    ForEachPaddedBlock(data, std::endian::little, [&h](const uint8_t* block) {
        std::array<uint32_t, 16> m{};
        for (size_t i = 0; i < 16; ++i) m[i] = LoadLittle(block + 4 * i);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (size_t i = 0; i < 64; ++i) {
            const size_t round = i / 16;
            uint32_t f = 0;
            size_t word = 0;
            switch (round) {
                case 0: f = Choose(b, c, d), word = i; break;
                // From here on each round reads the 16 words in another order: step 16 takes word
                // 1, step 17 word 6. The multipliers 5, 3 and 7 are odd, so a round still uses
                // every word once.
                case 1: f = Choose(d, b, c), word = (5 * i + 1) % 16; break;
                case 2: f = b ^ c ^ d, word = (3 * i + 5) % 16; break;
                default: f = c ^ (b | ~d), word = (7 * i) % 16; break;
            }
            const uint32_t sum = a + f + Md5Sines[i] + m[word];
            // The registers move along by one; b goes last because c needs its old value.
            a = d;
            d = c;
            c = b;
            b = b + rotl(sum, Md5Shifts[round][i % 4]);
        }
        // The block's result is added to the state it started from, and the sum is the start for
        // the next block.
        h[0] += a, h[1] += b, h[2] += c, h[3] += d;
    });
    return StoreWords(h, std::endian::little);
}

Sha1Digest Sha1(std::span<const uint8_t> data) {
    std::array<uint32_t, 5> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    ForEachPaddedBlock(data, std::endian::big, [&h](const uint8_t* block) {
        std::array<uint32_t, 80> w{};
        for (size_t t = 0; t < 16; ++t) w[t] = LoadBig(block + 4 * t);
        // Stretches the 16 message words to 80, each made from four earlier ones, so the words
        // must be filled in ascending order.
        for (size_t t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (size_t t = 0; t < 80; ++t) {
            uint32_t f = 0, k = 0;
            if (t < 20)
                f = Choose(b, c, d), k = 0x5a827999;
            else if (t < 40)
                f = b ^ c ^ d, k = 0x6ed9eba1;
            else if (t < 60)
                f = Majority(b, c, d), k = 0x8f1bbcdc;
            else
                f = b ^ c ^ d, k = 0xca62c1d6;
            // Needs all five old registers, so it comes before they shift.
            const uint32_t temp = rotl(a, 5) + f + e + k + w[t];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = temp;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    });
    return StoreWords(h, std::endian::big);
}

Sha256Digest Sha256(std::span<const uint8_t> data) {
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    ForEachPaddedBlock(data, std::endian::big, [&h](const uint8_t* block) {
        std::array<uint32_t, 64> w{};
        for (size_t t = 0; t < 16; ++t) w[t] = LoadBig(block + 4 * t);
        for (size_t t = 16; t < 64; ++t) {
            const uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
            // Each new word looks back 2, 7, 15 and 16 places, which is why the loop starts at 16.
            w[t] = s1 + w[t - 7] + s0 + w[t - 16];
        }
        std::array<uint32_t, 8> v = h;  // a..h
        for (size_t t = 0; t < 64; ++t) {
            const uint32_t sum1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
            const uint32_t sum0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
            const uint32_t t1 = v[7] + sum1 + Choose(v[4], v[5], v[6]) + Sha256Roots[t] + w[t];
            const uint32_t t2 = sum0 + Majority(v[0], v[1], v[2]);
            // Moves a..g into b..h. The ranges overlap, and copying from the back keeps a value
            // from being overwritten before it has moved.
            std::copy_backward(v.begin(), v.end() - 1, v.end());
            // After the move v[4] holds the old d, so this makes the new e = d + t1; the old h
            // lives on only in t1.
            v[4] += t1;
            v[0] = t1 + t2;
        }
        for (size_t i = 0; i < 8; ++i) h[i] += v[i];
    });
    return StoreWords(h, std::endian::big);
}

Aes256::Aes256(const AesKey256& key) {
    // The key is the first 8 words; each later word is the word 8 back xor the one before, which every
    // 8th word is first rotated, substituted and xored with the round constant, and every 4th only
    // substituted.
    std::copy(key.begin(), key.end(), roundKeys_.begin());
    uint8_t roundConstant = 0x01;
    // There are 60 words in all, 4 for each of the 15 round keys.
    for (size_t word = 8; word < roundKeys_.size() / 4; ++word) {
        std::array<uint8_t, 4> temp = {roundKeys_[4 * word - 4], roundKeys_[4 * word - 3], roundKeys_[4 * word - 2],
                                       roundKeys_[4 * word - 1]};
        if (word % 8 == 0) {
            std::rotate(temp.begin(), temp.begin() + 1, temp.end());
            for (uint8_t& b : temp) b = SBox[b];
            temp[0] ^= roundConstant;
            // Used for words 8, 16, ... 56, so it runs 0x01, 0x02, ... 0x40.
            roundConstant = Times2(roundConstant);
        } else if (word % 8 == 4) {
            for (uint8_t& b : temp) b = SBox[b];
        }
        for (size_t b = 0; b < 4; ++b) roundKeys_[4 * word + b] = roundKeys_[4 * (word - 8) + b] ^ temp[b];
    }
}

AesBlock Aes256::EncryptBlock(const AesBlock& in) const {
    State s = in;
    // Round key 0 goes in before the first round, which is why 14 rounds need 15 keys.
    AddRoundKey(s, roundKeys_.data());
    for (int round = 1; round <= Rounds; ++round) {
        Substitute(s, SBox);
        ShiftRows(s, false);
        // The last round has no column mix; DecryptBlock depends on this when it starts with a key
        // and no mix.
        if (round != Rounds) MixColumns(s, ForwardMix);
        AddRoundKey(s, roundKeys_.data() + 16 * round);
    }
    return s;
}

// Undoes EncryptBlock step by step, with the round keys taken from last to first.
AesBlock Aes256::DecryptBlock(const AesBlock& in) const {
    State s = in;
    AddRoundKey(s, roundKeys_.data() + 16 * Rounds);
    for (int round = Rounds - 1; round >= 0; --round) {
        ShiftRows(s, true);
        Substitute(s, InverseSBox);
        AddRoundKey(s, roundKeys_.data() + 16 * round);
        // Encryption mixes before it adds the round key, so here the key comes off first. Round
        // key 0 was added without a mix, so none is undone for it.
        if (round != 0) MixColumns(s, InverseMix);
    }
    return s;
}

std::vector<uint8_t> Aes256CbcEncrypt(std::span<const uint8_t> data, const AesKey256& key, const AesBlock& iv) {
    const Aes256 aes(key);
    // Always 1 to 16: 15 bytes get 1, while 16 bytes or none get a full block of 16, so there is
    // always padding for decryption to remove.
    const size_t padding = Block - data.size() % Block;
    std::vector<uint8_t> out(data.begin(), data.end());
    out.resize(data.size() + padding, uint8_t(padding));
    AesBlock chain = iv;
    for (size_t at = 0; at < out.size(); at += Block) {
        // Each block is xored with the ciphertext before it, the first with iv, so blocks must be
        // encrypted in order.
        for (size_t i = 0; i < Block; ++i) chain[i] ^= out[at + i];
        chain = aes.EncryptBlock(chain);
        std::copy(chain.begin(), chain.end(), out.begin() + std::ptrdiff_t(at));
    }
    return out;
}

std::optional<std::vector<uint8_t>> Aes256CbcDecrypt(std::span<const uint8_t> data, const AesKey256& key,
                                                     const AesBlock& iv) {
    // Encryption writes at least one block, so empty input cannot be its output; out.back() below
    // also needs a byte to read.
    if (data.empty() || data.size() % Block != 0) return std::nullopt;
    const Aes256 aes(key);
    std::vector<uint8_t> out(data.size());
    AesBlock chain = iv;
    for (size_t at = 0; at < data.size(); at += Block) {
        AesBlock cipher{};
        std::copy_n(data.begin() + std::ptrdiff_t(at), Block, cipher.begin());
        const AesBlock plain = aes.DecryptBlock(cipher);
        for (size_t i = 0; i < Block; ++i) out[at + i] = plain[i] ^ chain[i];
        // The next block was chained to this ciphertext, not to its plaintext.
        chain = cipher;
    }
    const uint8_t padding = out.back();
    // This range check must come before the next one, which steps back padding bytes from the end;
    // out holds at least 16.
    if (padding == 0 || padding > Block) return std::nullopt;
    // An ending of 03 03 03 is accepted and cut off; 05 03 03 is refused.
    if (!std::all_of(out.end() - padding, out.end(), [padding](uint8_t b) { return b == padding; }))
        return std::nullopt;
    // When the padding was the whole message, this returns an empty vector, which is distinct from
    // the nullopt of a failure.
    out.resize(out.size() - padding);
    return out;
}

}  // namespace qs::PortableCrypto
