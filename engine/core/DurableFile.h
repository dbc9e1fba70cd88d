#pragma once
// File operations that survive a crash at any instant: a file is written and synced
// under a temporary name, then renamed over the old one and the directory synced, so a reader finds
// either the old or the new complete file. Each returns an empty string on success, else the reason.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Outcome.h"

namespace qs::DurableFile {

// Save files are a few kilobytes; anything far larger is not one of ours.
inline constexpr size_t MaxSaveFileSize = size_t(64) << 20;

// The whole file; fails for a missing file too (`missing` tells which). Every file that comes from outside is
// read this way: only a regular file (a pipe or device in its place fails at once instead of blocking or
// streaming without end) of at most maxSize bytes.
Outcome<Bytes> ReadAll(const std::string& path, bool* missing = nullptr, size_t maxSize = MaxSaveFileSize);
// The same as text.
Outcome<std::string> ReadText(const std::string& path, size_t maxSize, bool* missing = nullptr);

bool Exists(const std::string& path);

std::string EnsureDirectory(const std::string& path);

// Writes `data` to `path` (created or truncated) and syncs it to the device.
std::string WriteSynced(const std::string& path, std::span<const std::uint8_t> data);

// Writes `data` to a new file in `dir` whose name starts with `stem` and is made unique (process id and a
// counter, created with O_EXCL, so no other writer, thread or leftover can share it) and syncs it. Returns
// the new file's path.
Outcome<std::string> WriteUnique(const std::string& dir, const std::string& stem, std::span<const std::uint8_t> data);

// Replaces `path` with `data` as one step: a unique temporary file next to it, synced, then renamed over it.
std::string WriteReplacing(const std::string& path, std::span<const std::uint8_t> data);

// Renames `from` over `to` in one step and syncs `to`'s directory.
std::string ReplaceSynced(const std::string& from, const std::string& to);

// Removes the file (a missing one is no error) and syncs its directory.
std::string RemoveSynced(const std::string& path);

// Moves `path` aside to `base`, or `base`-2, `base`-3... whichever name is free; never replaces a file.
// Returns the new path.
Outcome<std::string> MoveAside(const std::string& path, const std::string& base);

// Opens `path` for appending, creating it, and returns the descriptor. Only a regular file is taken: a pipe,
// device or folder in its place is refused at once rather than blocking or writing into it.
Outcome<int> OpenAppend(const std::string& path);

// Moves a full file aside to "<path>.1", replacing the one before. When something that cannot be replaced is
// in the way (a folder), the file is emptied instead, so that it stays bounded all the same.
void Rotate(const std::string& path);

// For tests of what a failure at any step leaves behind: called before every step that changes the disk
// ("create", "write", "sync", "rename", "remove", "link", "syncdir") with the path it acts on; a non-empty
// answer makes the step fail with that reason. None is installed normally.
using FaultHook = std::function<std::string(std::string_view step, const std::string& path)>;
void SetFaultHook(FaultHook hook);

}  // namespace qs::DurableFile
