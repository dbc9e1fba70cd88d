/*
 * Streams stereo samples to disk as 16-bit PCM. Open writes a 44-byte header with a zero data
 * size, Write converts and appends blocks while counting frames, and Close seeks back to put the
 * real sizes in. A failed write sets failed_, which makes later Write calls and the final Close
 * return false.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qs {

namespace {
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void Header(unsigned char* h, int sampleRate, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // RIFF counts what follows its own first 8 bytes: 100 frames are 400 data bytes, so the size
    // here is 436.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 2);
    Put32(h + 24, uint32_t(sampleRate));
    Put32(h + 28, uint32_t(sampleRate) * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}
}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRate, std::string& error) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    unsigned char h[44];
    Header(h, sampleRate, 0);
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    frames_ = 0;
    full_ = false;
    sampleRate_ = sampleRate;
    return !failed_;
}

bool WavWriter::Write(const float* stereo, int frames) {
    if (!file_) return false;
    // With a limit of 10 frames, 8 written and 5 offered, 2 are kept.
    if (frames > maxFrames_ - frames_) {
        frames = int(std::max(0L, maxFrames_ - frames_));
        full_ = true;
    }
    int16_t block[512];
    for (int done = 0; done < frames * 2;) {
        const int n = std::min(512, frames * 2 - done);
        // 1 gives 32767, -1 gives -32767, and 0.5 rounds away from zero to 16384.
        for (int i = 0; i < n; ++i) block[i] = int16_t(std::lround(std::clamp(stereo[done + i], -1.f, 1.f) * 32767.f));
        failed_ = failed_ || std::fwrite(block, sizeof(int16_t), size_t(n), file_) != size_t(n);
        done += n;
    }
    frames_ += frames;
    return !failed_;
}

bool WavWriter::Close() {
    if (!file_) return true;
    unsigned char h[44];
    Header(h, sampleRate_, uint32_t(uint64_t(frames_) * 4));
    bool good = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
    // fclose stands first so that the file is closed even after an earlier failure.
    good = std::fclose(file_) == 0 && good;
    file_ = nullptr;
    return good;
}

}  // namespace qs
