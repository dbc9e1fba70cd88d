#pragma once
// A 16-bit stereo PCM WAV file written as it goes; the sizes in the header are filled in by Close.
#include <cstdio>
#include <string>

namespace qs {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, int sampleRate, std::string& error);
    // Interleaved stereo floats in -1..1 (beyond is clamped); no allocation.
    bool Write(const float* stereo, int frames);
    bool Close();
    bool isOpen() const { return file_ != nullptr; }
    long framesWritten() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    long frames_ = 0;
    bool failed_ = false;
    int sampleRate_ = 0;
};

}  // namespace qs
