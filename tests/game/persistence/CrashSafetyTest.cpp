// A process that flushes in a loop is killed (SIGKILL) at random moments, many times over; after each
// kill every key's file must decode, and all keys together hold the values of the flush before the one under
// way or all of that one, never a mix. QS_CRASH_KILLS sets the number of kills (default 200).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <thread>

#include "TestSupport.h"
#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"
#include "game/persistence/DataSerializer.h"

using namespace qs;
using namespace qs::test;

namespace {

// Kills a child process while it saves and checks what is left on disk. The child writes numbered
// generations of sixteen values and announces each number through a pipe before it starts on it.
// After the kill the parent drains the pipe, learns which generation was under way and compares
// each stored key with that generation and the one before. Values are computed from key and
// generation alone, so parent and child agree on them without sharing data. Each round carries on
// from the numbers and values the last one left.
constexpr int KeyCount = 16;

std::string KeyName(int k) { return "crash_key_" + std::to_string(k); }

// The value of key k written by flush number g; sizes change with g, so a torn file would show.
SaveValue ValueOf(int k, std::int64_t g) {
    const std::string tag = std::to_string(g);
    // Eight kinds of value over sixteen keys, so each kind is stored under two keys, such as 0 and
    // 8.
    switch (k % 8) {
        case 0: return std::int32_t(g);
        case 1: return g * 1000003 + k;
        // The modulo keeps the number small enough for a float to hold the half exactly, so
        // neighbouring generations stay different.
        case 2: return float(g % 1000000) + 0.5f;
        case 3: return g % 2 == 0;
        // Generation 100 gives three x characters followed by 100; the filler length runs from 0
        // to 96 and starts over.
        case 4: return std::string(size_t(g % 97), 'x') + tag;
        case 5: {
            SkinStatusData d{{}, {tag}};
            for (int i = 0; i < g % 23; ++i) d.availables.push_back("Skin" + std::to_string(i));
            return d;
        }
        case 6: return PlayerWeaponStatusData{{"Gun", tag}};
        default: {
            RoomStatusData d{{}, {"Room_" + tag}};
            for (int i = 0; i < g % 31; ++i) d.unlockItems.push_back("Room_" + std::to_string(i) + "_" + tag);
            return d;
        }
    }
}

// Reads key k with the type it is written with.
std::optional<SaveValue> Stored(int k) {
    if (!DataSerializer::ExistsData(KeyName(k))) return std::nullopt;
    return std::visit(
        [&](const auto& sample) -> SaveValue {
            using T = std::decay_t<decltype(sample)>;
            return DataSerializer::GetData<T>(KeyName(k));
        },
        ValueOf(k, 0));
}

// Runs in the forked child and does not return: it ends by the kill or by _exit, which keeps the
// child from running on into the parent's test code. The exit codes 2 and 3 tell a failed
// announcement from a failed flush.
void FlushForever(int announce, std::int64_t first) {
    DataSerializer::ResetInstance();
    for (std::int64_t g = first;; ++g) {
        // Announced only once the previous flush is complete.
        if (write(announce, &g, sizeof g) != sizeof g) _exit(2);
        for (int k = 0; k < KeyCount; ++k) DataSerializer::SetData(KeyName(k), ValueOf(k, g));
        if (!DataSerializer::Apply()) _exit(3);
    }
}

// An unset variable, text that is no number, zero and negative numbers all give 200.
int KillsWanted() {
    const char* env = std::getenv("QS_CRASH_KILLS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 200;
}

}  // namespace

TEST(CrashSafety, AKilledFlushLeavesEveryKeyWithItsOldOrNewValue) {
    ScratchSaveDir dir;
    // Generation 0 on disk, and how long one flush takes here (the quickest of a few).
    std::vector<SaveValue> before;
    auto flushMicros = std::numeric_limits<long long>::max();
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < KeyCount; ++k) DataSerializer::SetData(KeyName(k), ValueOf(k, i == 2 ? 0 : i + 100));
        ASSERT_TRUE(DataSerializer::Apply());
        auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        flushMicros = std::min<long long>(flushMicros, micros.count());
    }
    for (int k = 0; k < KeyCount; ++k) before.push_back(ValueOf(k, 0));
    flushMicros = std::clamp<long long>(flushMicros, 50, 20000);

    std::mt19937 rng(20240601);
    std::uniform_int_distribution<long long> delay(0, 4 * flushMicros + 2000);
    std::int64_t next = 1;
    int kills = 0, torn = 0, beforeFirst = 0, cut = 0, journaled = 0;
    const int wanted = KillsWanted();
    for (int round = 0; round < wanted; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            FlushForever(fds[1], next);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        ++kills;

        std::optional<std::int64_t> last;
        std::int64_t g;
        while (read(fds[0], &g, sizeof g) == sizeof g) last = g;
        close(fds[0]);

        SCOPED_TRACE("kill " + std::to_string(kills));
        // What the kill left: temporary files of a flush under way, and its journal if it got that far.
        std::error_code ec;
        if (!std::filesystem::is_empty(DataSerializer::TmpDirectoryPath(), ec)) ++cut;
        if (DurableFile::Exists(DataSerializer::JournalPath())) ++journaled;
        DataSerializer::ResetInstance();
        LogCapture log;
        int newer = 0, older = 0;
        for (int k = 0; k < KeyCount; ++k) {
            auto value = Stored(k);
            ASSERT_TRUE(value) << KeyName(k) << " lost";
            const SaveValue& old = !last || *last == next ? before[k] : ValueOf(k, *last - 1);
            const bool isOld = SameValue(*value, old);
            const bool isNew = last && SameValue(*value, ValueOf(k, *last));
            ASSERT_TRUE(isOld || isNew) << KeyName(k) << " holds neither the old nor the new value";
            if (isNew && !isOld) ++newer;
            if (isOld && !isNew) ++older;
            before[k] = *value;
        }
        ASSERT_TRUE(log.entries().empty()) << log.entries()[0].message;
        if (!last)
            ++beforeFirst;
        else
            next = *last + 1;
        // A value can be both (a boolean two flushes apart): only keys that are clearly one or the other count.
        if (newer > 0 && older > 0) ++torn;
    }
    for (const std::string& name : SaveDirectoryFiles())
        EXPECT_EQ(name.find(DataSerializer::unreadableSuffix), std::string::npos) << name;
    std::printf(
        "[ crash    ] %d kills survived (%d in the middle of a flush, %d of them after its journal, %d before "
        "the first flush), %lld flushes\n",
        kills, cut, journaled, beforeFirst, static_cast<long long>(next - 1));
    RecordProperty("kills", kills);
    EXPECT_EQ(kills, wanted);
    EXPECT_EQ(torn, 0) << "kills left some keys of one flush new and others old";
    EXPECT_GT(cut, 0) << "no kill landed inside a flush: the test proves nothing";
    EXPECT_GT(journaled, 0) << "no kill landed between a journal and its renames: the test proves nothing";
}
