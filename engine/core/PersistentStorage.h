#pragma once
// Brings the files directory to lasting storage. On the desktop every save file is synced as it is written
// (DurableFile), so there is nothing left to do. In the browser the files directory is a copy in memory of an
// IndexedDB store: Flush starts writing the changed files there (asynchronously; flushes asked for while one
// is running are folded into one more after it).
namespace qs::PersistentStorage {

void Flush();

}  // namespace qs::PersistentStorage
