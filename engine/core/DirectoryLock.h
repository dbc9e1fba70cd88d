#pragma once
// One writer per files directory: a lock (flock) on a lock file in it, held as long as the object lives. A
// second process asking for the same directory is refused (or waits a while for it). The lock goes with the
// process, so a crashed game never leaves it taken.
#include <string>

namespace qs {

class DirectoryLock {
public:
    static constexpr const char* FileName = "quickstep.lock";

    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(DirectoryLock&& other) noexcept;
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Takes the lock of `dir`, trying for up to `waitMs` milliseconds. On failure `error` says why: "in use"
    // when another process holds it, else what went wrong with the lock file.
    bool Acquire(const std::string& dir, int waitMs, std::string& error);
    bool held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};

}  // namespace qs
