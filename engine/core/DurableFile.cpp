/*
 * Reads and writes whole files with plain POSIX calls and turns each failure into a readable
 * reason. Replacing a file runs through WriteUnique, FillAndClose, ReplaceSynced and SyncDirectory
 * in that order: the data must be on the device before the rename makes it visible, and the
 * directory is synced last so that the rename itself lasts. Steps that change the disk mostly ask
 * Refused first, which lets a test make one of them fail. The fault hook and the counter for
 * temporary names are shared by the whole process.
 */
#include "engine/core/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace qs::DurableFile {
namespace {

// Reads errno, so it has to run before close or another call can change it; that is why callers
// build the message first and close the descriptor afterwards.
std::string Errno(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

FaultHook& Hook() {
    static FaultHook hook;
    return hook;
}

// Asks the fault hook about one step; a refusal sets errno as a failed call would.
bool Refused(std::string_view step, const std::string& path, std::string& reason) {
    // With no hook installed the step goes ahead. Otherwise the hook's answer lands in `reason`,
    // and an empty one also means go ahead.
    if (!Hook()) return false;
    reason = Hook()(step, path);
    if (reason.empty()) return false;
    reason = std::string(step) + " " + path + ": " + reason;
    errno = EIO;
    return true;
}

// "save.dat" gives ".", "/save.dat" gives "/", and "/a/save.dat" gives "/a".
std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Syncing a file does not cover its name: a rename or removal lives in the directory, which needs
// an fsync of its own.
std::string SyncDirectory(const std::string& dir) {
    if (std::string refused; Refused("syncdir", dir, refused)) return refused;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Errno("cannot open directory", dir);
    int rc = ::fsync(fd);
    std::string error = rc != 0 ? Errno("cannot sync directory", dir) : std::string();
    ::close(fd);
    return error;
}

std::string TooLarge(const std::string& path, size_t maxSize) {
    return "file " + path + " is too large to read (more than " + std::to_string(maxSize) + " bytes)";
}

// Reads the file into any container of bytes.
template <class Container>
Outcome<Container> ReadInto(const std::string& path, bool* missing, size_t maxSize) {
    if (missing) *missing = false;
    // Non-blocking, so that a pipe or device in the way cannot hang the game; only regular files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only a file that does not exist counts as missing; one that cannot be opened for another
        // reason leaves the flag false.
        if (missing) *missing = errno == ENOENT;
        return Outcome<Container>::Fail(Errno("cannot open", path));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Outcome<Container>::Fail(path + " is not a regular file");
    }
    // Refused before any memory is reserved, so an oversized file costs no allocation.
    if (st.st_size > off_t(maxSize)) {
        ::close(fd);
        return Outcome<Container>::Fail(TooLarge(path, maxSize));
    }
    Container data;
    data.reserve(size_t(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any bytes arrived, so the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            auto fail = Outcome<Container>::Fail(Errno("cannot read", path));
            ::close(fd);
            return fail;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (data.size() + size_t(n) > maxSize) {
            ::close(fd);
            return Outcome<Container>::Fail(TooLarge(path, maxSize));
        }
        data.insert(data.end(), buffer, buffer + n);
    }
    ::close(fd);
    return Outcome<Container>::Ok(std::move(data));
}

}  // namespace

Outcome<Bytes> ReadAll(const std::string& path, bool* missing, size_t maxSize) {
    return ReadInto<Bytes>(path, missing, maxSize);
}

Outcome<std::string> ReadText(const std::string& path, size_t maxSize, bool* missing) {
    return ReadInto<std::string>(path, missing, maxSize);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string EnsureDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) return "cannot create directory " + path + ": " + ec.message();
    return {};
}

namespace {

// Writes all of `data` to the open file, syncs and closes it (also on failure).
std::string FillAndClose(int fd, const std::string& path, std::span<const std::uint8_t> data) {
    std::string error;
    size_t done = 0;
    // write may take less than it was offered. If 10000 bytes are offered and 4096 taken, the next
    // turn starts at offset 4096. The hook is asked again on each turn, so a test can also fail a
    // later part.
    while (error.empty() && done < data.size()) {
        if (Refused("write", path, error)) break;
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            error = Errno("cannot write", path);
        else
            done += size_t(n);
    }
    // The sync is skipped once something has failed. The close below happens regardless, but its
    // error is reported only if there is no earlier one, so the first cause is kept.
    if (error.empty() && !Refused("sync", path, error) && ::fsync(fd) != 0) error = Errno("cannot sync", path);
    if (::close(fd) != 0 && error.empty()) error = Errno("cannot close", path);
    return error;
}

// Atomic, so that threads writing at the same time draw different numbers; the process id in the
// name keeps processes apart.
std::atomic<unsigned> uniqueCounter{0};

}  // namespace

// Truncates the file in place, so the old content is gone before the new is complete.
// WriteReplacing is the one that keeps the old file until then.
std::string WriteSynced(const std::string& path, std::span<const std::uint8_t> data) {
    if (std::string refused; Refused("create", path, refused)) return refused;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Errno("cannot create", path);
    return FillAndClose(fd, path, data);
}

Outcome<std::string> WriteUnique(const std::string& dir, const std::string& stem, std::span<const std::uint8_t> data) {
    // A name already taken (a leftover file or folder of any kind) is passed over for the next one.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string path = dir + "/" + stem + "." + std::to_string(::getpid()) + "-" +
                                 std::to_string(uniqueCounter.fetch_add(1)) + ".tmp";
        if (std::string refused; Refused("create", path, refused)) return Outcome<std::string>::Fail(refused);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return Outcome<std::string>::Fail(Errno("cannot create", path));
        std::string error = FillAndClose(fd, path, data);
        // A partly written file is removed, so a failed call leaves no temporary file behind as
        // far as unlink succeeds.
        if (!error.empty()) {
            ::unlink(path.c_str());
            return Outcome<std::string>::Fail(error);
        }
        return Outcome<std::string>::Ok(path);
    }
    return Outcome<std::string>::Fail("no free temporary name for " + dir + "/" + stem);
}

// The temporary file goes into the target's own directory because rename cannot cross file
// systems. For "/s/a.dat" it is named like "/s/a.dat.123-0.tmp".
std::string WriteReplacing(const std::string& path, std::span<const std::uint8_t> data) {
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto tmp = WriteUnique(DirectoryOf(path), name, data);
    if (!tmp) return tmp.error;
    std::string error = ReplaceSynced(*tmp.value, path);
    // If the rename did not happen, this removes the temporary file. If only the directory sync
    // failed, the temporary name is already gone and the new content is in place, although an
    // error is returned.
    if (!error.empty()) ::unlink(tmp.value->c_str());
    return error;
}

std::string ReplaceSynced(const std::string& from, const std::string& to) {
    if (std::string refused; Refused("rename", to, refused)) return refused;
    if (::rename(from.c_str(), to.c_str()) != 0) return Errno("cannot move into place", to);
    return SyncDirectory(DirectoryOf(to));
}

std::string RemoveSynced(const std::string& path) {
    if (std::string refused; Refused("remove", path, refused)) return refused;
    if (::unlink(path.c_str()) != 0) {
        // Nothing was removed, so there is no directory change to sync.
        if (errno == ENOENT) return {};
        return Errno("cannot delete", path);
    }
    return SyncDirectory(DirectoryOf(path));
}

Outcome<std::string> MoveAside(const std::string& path, const std::string& base) {
    for (int n = 1; n <= 1000; ++n) {
        // The names tried are `base`, then `base`-2 and so on up to `base`-1000.
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (std::string refused; Refused("link", target, refused)) return Outcome<std::string>::Fail(refused);
        // A hard link fails rather than replace an existing name; where links are not supported, fall
        // back to a checked rename.
        if (::link(path.c_str(), target.c_str()) == 0) {
            // Between the link and the unlink the file has both names, so a crash there loses
            // nothing. If the unlink fails, both names remain and the call reports failure.
            if (::unlink(path.c_str()) != 0) return Outcome<std::string>::Fail(Errno("cannot unlink", path));
        } else if (errno == EEXIST) {
            continue;
        } else if (Exists(target)) {
            continue;
        } else if (::rename(path.c_str(), target.c_str()) != 0) {
            return Outcome<std::string>::Fail(Errno("cannot move aside", path));
        }
        // The move is already done, so a failed sync does not turn the result into a failure.
        SyncDirectory(DirectoryOf(target));
        return Outcome<std::string>::Ok(target);
    }
    return Outcome<std::string>::Fail("no free name to move " + path + " aside");
}

Outcome<int> OpenAppend(const std::string& path) {
    // O_NONBLOCK only matters while opening, where a pipe without a reader would otherwise block.
    // It is cleared again below once the file is known to be regular.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return Outcome<int>::Fail(Errno("cannot open", path));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Outcome<int>::Fail(path + " is not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return Outcome<int>::Ok(fd);
}

void Rotate(const std::string& path) {
    // A descriptor opened earlier follows the file to its ".1" name, so a writer must open `path`
    // again to reach the new file.
    if (::rename(path.c_str(), (path + ".1").c_str()) == 0) return;
    ::truncate(path.c_str(), 0);
}

// Replaces the hook for the whole process; an empty one turns the checks off.
void SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

}  // namespace qs::DurableFile
