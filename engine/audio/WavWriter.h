#pragma once
// A 16-bit stereo PCM WAV file written as it goes; the sizes in the header are filled in by Close. The header's
// sizes are 32-bit: a recording that reaches that limit stops there (full), so the header never wraps.
#include <cstdint>
#include <cstdio>
#include <string>

namespace qs {

class WavWriter {
public:
    // The most sample data a WAV header can count, in whole stereo frames.
    static constexpr uint64_t MaxDataBytes = (uint64_t(UINT32_MAX) - 36) / 4 * 4;

    explicit WavWriter(uint64_t maxDataBytes = MaxDataBytes) : maxFrames_(long(maxDataBytes / 4)) {}
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, int sampleRate, std::string& error);
    // Interleaved stereo floats in -1..1 (beyond is clamped); no allocation. Frames past the limit are dropped.
    bool Write(const float* stereo, int frames);
    // The limit was reached: what came after it is not in the file.
    bool full() const { return full_; }
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }
    long framesWritten() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    long frames_ = 0;
    bool failed_ = false;
    bool full_ = false;
    long maxFrames_;
    int sampleRate_ = 0;
};

}  // namespace qs
