#include "engine/store/PreferenceStore.hpp"
#include "engine/store/PreferenceJournal.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/ProfileDirectory.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;
using engine::ProfileDirectory;
using engine::testing::ScopedEnvironment;
using engine::testing::TemporaryDirectory;

namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so callers have
// to check that they got something.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> corruptCopies(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        const bool side = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-pending");
        if (name.starts_with("preferences.sqlite3.corrupt-") && !side) found.push_back(entry.path());
    }
    return found;
}

}  // namespace

TEST(PreferenceStore, ValuesOfEveryTypeReadBackExactlyAfterReopening) {
    const TemporaryDirectory profile;
    // The length is passed explicitly because a plain literal would end at the NUL and give just
    // "a".
    const std::string withNul("a\0b", 3);
    {
        PreferenceStore store(profile.path());
        EXPECT_TRUE(store.setInt("max", std::numeric_limits<std::int32_t>::max()));
        EXPECT_TRUE(store.setInt("min", std::numeric_limits<std::int32_t>::min()));
        // 0.1f has no exact binary form, so the exact comparison after reopening fails if storage
        // rounds it even slightly.
        EXPECT_TRUE(store.setFloat("tenth", 0.1f));
        // The smallest positive float turns into zero if any step on the way flushes denormals.
        EXPECT_TRUE(store.setFloat("tiny", std::numeric_limits<float>::denorm_min()));
        EXPECT_TRUE(store.setString("Name", "فانوس رمضان"));
        EXPECT_TRUE(store.setString("nul", withNul));
        EXPECT_TRUE(store.setString("", "empty key"));
        EXPECT_TRUE(store.setString("blank", ""));
    }
    const PreferenceStore store(profile.path());
    EXPECT_EQ(store.getInt("max", 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.getInt("min", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.getFloat("tenth"), 0.1f);
    EXPECT_EQ(store.getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.getString("Name"), "فانوس رمضان");
    EXPECT_EQ(store.getString("nul"), withNul);
    EXPECT_EQ(store.getString(""), "empty key");
    // An empty string is a stored value: the key exists and the default must not take its place.
    EXPECT_TRUE(store.hasKey("blank"));
    EXPECT_EQ(store.getString("blank", "default"), "");
}

TEST(PreferenceStore, AbsentKeysGiveTheDefaultAndAreNotCreated) {
    const TemporaryDirectory profile;
    const PreferenceStore store(profile.path());
    EXPECT_EQ(store.getInt("Coins", 7), 7);
    EXPECT_EQ(store.getFloat("WheelTime", 1.5f), 1.5f);
    EXPECT_EQ(store.getString("Name", "Player"), "Player");
    EXPECT_FALSE(store.hasKey("Coins"));
    EXPECT_FALSE(store.hasKey("WheelTime"));
    EXPECT_FALSE(store.hasKey("Name"));
}

// A value is read as another type when it says exactly that; otherwise the default comes, with
// one warning for the key however often and as whatever it is read.
TEST(PreferenceStore, AValueOfAnotherTypeIsReadAsTheTypeAskedWhenItSaysExactlyThat) {
    const TemporaryDirectory profile;
    PreferenceStore store(profile.path());
    store.setInt("int", 3);
    store.setFloat("whole", 500.0f);
    store.setFloat("half", 2.5f);
    store.setFloat("huge", 3e9f);
    store.setString("500", "500");
    store.setString("500.0", "500.0");
    store.setString("2.5", "2.5");
    store.setString("lots", "lots");
    store.setString("padded", " 500");
    store.setString("empty", "");

    struct Case {
        const char* key;
        std::optional<std::int32_t> asInt;
        std::optional<float> asFloat;
        std::optional<std::string> asString;
    };
    const Case cases[] = {
        {"int", 3, 3.0f, "3"},
        {"whole", 500, 500.0f, "500"},
        {"half", std::nullopt, 2.5f, "2.5"},
        {"huge", std::nullopt, 3e9f, "3e+09"},
        {"500", 500, 500.0f, "500"},
        {"500.0", 500, 500.0f, "500.0"},
        {"2.5", std::nullopt, 2.5f, "2.5"},
        {"lots", std::nullopt, std::nullopt, "lots"},
        {"padded", std::nullopt, std::nullopt, " 500"},
        {"empty", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const LogCapture log;
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(store.getInt(c.key, -1), c.asInt.value_or(-1));
            EXPECT_EQ(store.getFloat(c.key, -1.0f), c.asFloat.value_or(-1.0f));
            EXPECT_EQ(store.getString(c.key, "d"), c.asString.value_or("d"));
        }
        const bool unreadable = !c.asInt || !c.asFloat || !c.asString;
        EXPECT_EQ(log.lines().size(), unreadable ? 1u : 0u);
        for (const auto& line : log.lines()) EXPECT_EQ(line.level, LogLevel::Warning);
    }
}

TEST(PreferenceStore, AWriteReplacesAValueOfAnotherType) {
    const TemporaryDirectory profile;
    PreferenceStore store(profile.path());
    store.setInt("CurrentBoard", 4);
    store.setString("CurrentBoard", "Carpet");
    EXPECT_EQ(store.getString("CurrentBoard"), "Carpet");
    // A key holds one value of one type, so the earlier 4 is gone and not kept beside the string.
    EXPECT_EQ(store.getInt("CurrentBoard", -1), -1);
}

TEST(PreferenceStore, DeletionsLastAcrossReopening) {
    const TemporaryDirectory profile;
    {
        PreferenceStore store(profile.path());
        // The value is 0 on purpose: a deleted key must differ from one that holds zero, which is
        // why hasKey() is checked later.
        store.setInt("MuteMusic", 0);
        store.setInt("Gift", 1);
        store.setFloat("WheelTime", 3.0f);
        EXPECT_TRUE(store.deleteKey("MuteMusic"));
        // Deleting a key that does not exist succeeds.
        EXPECT_TRUE(store.deleteKey("never there"));
    }
    {
        // The second store confirms the single deletion and then empties everything; the third
        // confirms that the emptying lasted too.
        PreferenceStore store(profile.path());
        EXPECT_FALSE(store.hasKey("MuteMusic"));
        EXPECT_TRUE(store.hasKey("Gift"));
        EXPECT_TRUE(store.deleteAll());
    }
    const PreferenceStore store(profile.path());
    EXPECT_FALSE(store.hasKey("Gift"));
    EXPECT_FALSE(store.hasKey("WheelTime"));
}

TEST(PreferenceStore, ABatchCommitsItsWritesTogetherAndAThrowingBatchLeavesNone) {
    const TemporaryDirectory profile;
    {
        PreferenceStore store(profile.path());
        EXPECT_TRUE(store.batch([&] {
            store.setInt("Carpet", 1);
            // A batch may be opened inside another one. Its write has to be there after reopening
            // along with the outer one.
            store.batch([&] { store.setInt("Male1", 1); });
            // Reads inside the batch see its own writes.
            EXPECT_TRUE(store.hasKey("Carpet"));
        }));
        // The exception must come out of batch() to the caller, and the writes made before it must
        // be undone by then.
        EXPECT_THROW(store.batch([&] {
            store.setInt("Lamp", 1);
            throw std::runtime_error("merge failed");
        }),
                     std::runtime_error);
        // This checks that the running store has forgotten the key; the check after reopening
        // covers the disk.
        EXPECT_FALSE(store.hasKey("Lamp"));
        // The store is back to committing each write on its own.
        store.setInt("Coins", 10);
    }
    const PreferenceStore store(profile.path());
    EXPECT_TRUE(store.hasKey("Carpet"));
    EXPECT_TRUE(store.hasKey("Male1"));
    EXPECT_FALSE(store.hasKey("Lamp"));
    EXPECT_EQ(store.getInt("Coins"), 10);
}

TEST(ProfileDirectory, FollowsTheOverrideThenXdgThenHome) {
    struct Case {
        std::optional<std::string> profileDir, xdgDataHome, home;
        std::string profile;
        std::string expected;
    };
    // The override is used as it stands, without the profile name. An empty override counts as
    // unset, as the third row shows, and a relative XDG_DATA_HOME is skipped in favour of HOME, as
    // the last row shows.
    const Case cases[] = {
        {"/tmp/p", "/data", "/home/a", "default", "/tmp/p"},
        {std::nullopt, "/data", "/home/a", "default", "/data/lantern-run/profiles/default"},
        {"", "/data", "/home/a", "second", "/data/lantern-run/profiles/second"},
        {std::nullopt, std::nullopt, "/home/a", "default", "/home/a/.local/share/lantern-run/profiles/default"},
        {std::nullopt, "relative/ignored", "/home/a", "default", "/home/a/.local/share/lantern-run/profiles/default"},
    };
    for (const auto& c : cases) {
        ScopedEnvironment environment;
        environment.set("LANTERN_PROFILE_DIR", c.profileDir);
        environment.set("XDG_DATA_HOME", c.xdgDataHome);
        environment.set("HOME", c.home);
        EXPECT_EQ(ProfileDirectory::resolve(c.profile), std::filesystem::path(c.expected)) << c.expected;
    }
}

TEST(ProfileDirectory, TheDefaultStoreLivesInTheOverriddenProfileAndAnExplicitDirectoryWins) {
    const TemporaryDirectory root;
    ScopedEnvironment environment;
    environment.set("LANTERN_PROFILE_DIR", (root.path() / "from-env").string());
    // Constructed without a directory, the store takes its location from the variable set just
    // above.
    const PreferenceStore fromEnvironment;
    EXPECT_EQ(fromEnvironment.file(), root.path() / "from-env" / "preferences.sqlite3");
    // The variable is still set here, so this shows that the argument takes precedence over it.
    const PreferenceStore explicitDirectory(root.path() / "explicit");
    EXPECT_EQ(explicitDirectory.file(), root.path() / "explicit" / "preferences.sqlite3");
    // The directory did not exist before, so the store created it, and with access for the owner
    // alone (0700).
    EXPECT_EQ(std::filesystem::status(root.path() / "explicit").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

// Each case spoils the store file its own way; every one must give a working fresh store,
// one error line naming the file, and the damaged file kept aside untouched.
TEST(PreferenceStore, ADamagedFileIsKeptAsideAndAFreshStoreOpens) {
    // The three kinds fail differently: a file without a database header, a database with a valid
    // header but a ruined page area, and a path that cannot be opened as a file at all.
    enum class Damage { NotADatabase, ScribbledPages, DirectoryInItsPlace };
    for (const Damage damage : {Damage::NotADatabase, Damage::ScribbledPages, Damage::DirectoryInItsPlace}) {
        SCOPED_TRACE(static_cast<int>(damage));
        const TemporaryDirectory profile;
        const auto file = profile.path() / "preferences.sqlite3";
        switch (damage) {
            case Damage::NotADatabase:
                std::ofstream(file, std::ios::binary) << "this is no database, just some text left here by a bug";
                break;
            case Damage::ScribbledPages: {
                {
                    PreferenceStore store(profile.path());
                    store.batch([&] {
                        // 400 values of 40 characters make 16,000 bytes of text alone, so the file
                        // reaches well past the 8,192 bytes that the damage below extends to.
                        for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), std::string(40, 'v'));
                    });
                }
                // Opening for both reading and writing keeps the existing content; output mode
                // alone would truncate the file.
                std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
                // Bytes 4096 to 8191 are overwritten. The SQLite header at the start stays intact,
                // so the file still looks like a database at first glance.
                out.seekp(4096);
                out << std::string(4096, '\xA5');
                break;
            }
            case Damage::DirectoryInItsPlace:
                std::filesystem::create_directory(file);
                break;
        }
        // Both facts are recorded before the store opens, because opening moves the damaged item
        // to another name.
        const bool wasDirectory = std::filesystem::is_directory(file);
        const std::string before = wasDirectory ? "" : readFile(file);

        const LogCapture log;
        PreferenceStore store(profile.path());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.contains(file.string()));
        EXPECT_EQ(store.file(), file);
        // The scribbled file did hold key1. The fresh store starts empty and does not salvage part
        // of the old content.
        EXPECT_FALSE(store.hasKey("key1"));
        EXPECT_TRUE(store.setInt("Coins", 5));
        EXPECT_EQ(store.getInt("Coins"), 5);

        const auto aside = corruptCopies(profile.path());
        ASSERT_EQ(aside.size(), 1u);
        // The error line has to name the copy as well, so that a user can find it.
        EXPECT_TRUE(log.contains(aside[0].string()));
        EXPECT_EQ(std::filesystem::is_directory(aside[0]), wasDirectory);
        if (!wasDirectory) {
            EXPECT_EQ(readFile(aside[0]), before);
        }
    }
}

// A child process writes a stream of values and is killed with SIGKILL at an arbitrary
// point, several times over; after each kill the store opens and every key holds a value
// that was written to it, never a torn or older-than-acknowledged one.
TEST(PreferenceStore, SurvivesBeingKilledInTheMiddleOfWrites) {
    const TemporaryDirectory profile;
    // Starting at -1 makes the first round begin at 0.
    std::int32_t acknowledged = -1;
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Each round continues above the last value found, so numbers only grow and a value left
        // from an earlier round would show up as too small.
        const std::int32_t start = acknowledged + 1;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            PreferenceStore store(profile.path());
            // The child never leaves this loop, so it cannot run on into the rest of the test. The
            // order of the three writes matters: a kill can leave "text" and "half" one step
            // behind "count", but not ahead of it.
            for (std::int32_t i = start;; ++i) {
                store.setInt("count", i);
                store.setString("text", "value-" + std::to_string(i));
                store.setFloat("half", static_cast<float>(i) * 0.5f);
                // The parent learns how far the writes are known to have gone.
                if (i == start + 20 && write(ready[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // With the parent's write end closed, read() returns zero if the child dies before
        // reporting; otherwise it would block forever.
        close(ready[1]);
        std::int32_t reached = -1;
        const bool signalled = read(ready[0], &reached, sizeof reached) == sizeof reached;
        close(ready[0]);
        // The wait grows from 3 to 31 milliseconds over the five rounds, so the kills land at
        // different points in the stream.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // The assertions come after waitpid(), so a failure leaves no child running or unreaped.
        ASSERT_TRUE(signalled);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const LogCapture log;
        const PreferenceStore store(profile.path());
        // Being killed is an ordinary event for the store: opening afterwards must not log
        // anything.
        EXPECT_TRUE(log.lines().empty());
        const std::int32_t count = store.getInt("count", -1);
        // All writes up to the reported number had returned before the report, so none of them may
        // be missing.
        EXPECT_GE(count, reached);
        const std::string text = store.getString("text");
        ASSERT_TRUE(text.starts_with("value-")) << text;
        const int textNumber = std::stoi(text.substr(6));
        // If the child dies between the first two writes of turn 57, count is 57 and text is still
        // "value-56"; any other gap means a write was lost or reordered.
        EXPECT_TRUE(textNumber == count || textNumber == count - 1) << text << " with count " << count;
        const float half = store.getFloat("half", -1.0f);
        EXPECT_TRUE(half == static_cast<float>(count) * 0.5f || half == static_cast<float>(count - 1) * 0.5f)
            << half << " with count " << count;
        // The store closes at the end of this round, before the next child is forked and opens the
        // same profile.
        acknowledged = count;
    }
}

namespace {

// What the main file holds on its own, without the log beside it: the values a sync has moved
// there. A copy opened elsewhere shows it without touching the store in use.
std::int32_t coinsInTheMainFile(const std::filesystem::path& profile, const std::filesystem::path& elsewhere) {
    std::filesystem::create_directories(elsewhere);
    std::filesystem::copy_file(profile / PreferenceStore::fileName, elsewhere / PreferenceStore::fileName,
                               std::filesystem::copy_options::overwrite_existing);
    // SQLite would apply a leftover write-ahead file to the copy, and the result would no longer
    // show the main file alone. Removing a file that is not there is no error.
    std::filesystem::remove(elsewhere / (std::string(PreferenceStore::fileName) + "-wal"));
    std::filesystem::remove(elsewhere / (std::string(PreferenceStore::fileName) + "-shm"));
    // The default of -1 tells a missing key from a stored value. The temporary store is closed
    // again when the statement ends.
    return PreferenceStore(elsewhere).getInt("Coins", -1);
}

}  // namespace

// Writes are not synced one by one: flush() puts them on the disk at once, and without it the
// store's own sync does so within its interval.
TEST(PreferenceStore, AFlushSyncsAtOnceAndUnflushedWritesReachTheDiskWithinTheInterval) {
    const TemporaryDirectory profile;
    const TemporaryDirectory copies;
    PreferenceStore store(profile.path());
    // Anything written while opening is synced first, so it does not count against the writes
    // measured below.
    store.flush();
    const std::uint64_t before = store.syncCount();
    for (std::int32_t coins = 1; coins <= 200; ++coins) ASSERT_TRUE(store.setInt("Coins", coins));
    // The store's own timed sync may fall due once during the loop, so the count is allowed to
    // rise by one but not with the number of writes.
    EXPECT_LE(store.syncCount(), before + 1) << "two hundred writes, at most the one sync already due";
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(coinsInTheMainFile(profile.path(), copies.path() / "a"), 200);
    const std::uint64_t flushed = store.syncCount();
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.syncCount(), flushed) << "nothing new written, nothing to sync";
    // Writing the value already held reports success but leaves nothing to sync.
    EXPECT_TRUE(store.setInt("Coins", 200));
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.syncCount(), flushed) << "the value stored already, nothing to sync";

    store.setInt("Coins", 201);
    // Ten intervals leave room for a slow machine; the loop ends as soon as the count moves, so
    // the usual wait is much shorter.
    const auto deadline = std::chrono::steady_clock::now() + 10 * PreferenceStore::syncInterval;
    while (store.syncCount() == flushed && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Exactly one more: the store must not go on syncing when nothing new has been written.
    EXPECT_EQ(store.syncCount(), flushed + 1);
    EXPECT_EQ(coinsInTheMainFile(profile.path(), copies.path() / "b"), 201);
}

namespace {

std::filesystem::path logFile(const std::filesystem::path& profile) {
    return profile / (std::string(PreferenceStore::fileName) + std::string(engine::PreferenceJournal::suffix));
}

// Runs `writes` on a store in a child process that then dies without closing it, as a killed
// game does: what it wrote is left in the log, not yet in the SQLite file.
void writeAndDie(const std::filesystem::path& profile, const std::function<void(PreferenceStore&)>& writes) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit() skips destructors, so the store is not closed and its log stays behind. It also
    // keeps the child from running the rest of the test program.
    if (child == 0) {
        PreferenceStore store(profile);
        // The callback may end the process itself with the same exit status, as the case that dies
        // inside a batch does.
        writes(store);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A failed assertion returns from this helper alone; the calling test carries on.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Where each record of the log starts, read from the length every record carries.
std::vector<std::size_t> recordOffsets(const std::string& log) {
    std::vector<std::size_t> offsets;
    std::size_t offset = 0;
    // The scan ends when fewer than 32 bytes remain, so the length field is always read inside the
    // buffer.
    while (offset + 32 <= log.size()) {
        std::uint32_t size = 0;
        // The length sits four bytes into the record, in the machine's byte order. It is copied
        // out because the offset need not be aligned for a direct read.
        std::memcpy(&size, log.data() + offset + 4, sizeof size);
        // A zero length marks the end of the records, and stopping here also keeps the loop from
        // standing still.
        if (size == 0) break;
        offsets.push_back(offset);
        // The length covers the whole record, so sizes of 40 and 48 would give the offsets 0, 40
        // and 88.
        offset += size;
    }
    return offsets;
}

void spoilLogByte(const std::filesystem::path& profile, std::size_t at) {
    std::fstream log(logFile(profile), std::ios::in | std::ios::out | std::ios::binary);
    log.seekg(static_cast<std::streamoff>(at));
    const char old = static_cast<char>(log.get());
    // Reading moved the position on by one, so it is set back. A file stream also needs a seek
    // between reading and writing.
    log.seekp(static_cast<std::streamoff>(at));
    // XOR with a nonzero value changes the byte whatever it was, which writing a fixed value could
    // not promise.
    log.put(static_cast<char>(old ^ 0x5A));
}

}  // namespace

// After a crash the next launch takes from the log exactly the writes that had returned, each
// batch whole or not at all, and stops at the first record that is not whole.
TEST(PreferenceStore, TheNextLaunchTakesWhatAKilledGameLeftInTheLog) {
    const std::string large(3 << 20, 'x');
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&)> writes;
        // Which record of the log to spoil (counted from its end), if any.
        std::optional<std::size_t> spoilFromEnd;
        std::int32_t coins;
        bool batchThere;
        bool giftThere;
    };
    const Case cases[] = {
        {"all whole",
         [](PreferenceStore& s) {
             for (std::int32_t c = 1; c <= 3; ++c) s.setInt("Coins", c);
             s.batch([&] {
                 s.setInt("Carpet", 1);
                 s.deleteKey("Gift");
             });
         },
         std::nullopt, 3, true, false},
        {"a torn last record drops its batch",
         [](PreferenceStore& s) {
             for (std::int32_t c = 1; c <= 3; ++c) s.setInt("Coins", c);
             s.batch([&] {
                 s.setInt("Carpet", 1);
                 s.deleteKey("Gift");
             });
         },
         0, 3, false, true},
        {"a spoilt record in the middle ends what is taken",
         [](PreferenceStore& s) {
             for (std::int32_t c = 1; c <= 3; ++c) s.setInt("Coins", c);
             s.batch([&] { s.setInt("Carpet", 1); });
         },
         3, 1, false, true},
        {"a batch the game died in leaves nothing",
         [](PreferenceStore& s) {
             s.setInt("Coins", 2);
             s.batch([&] {
                 s.setInt("Carpet", 1);
                 s.deleteKey("Gift");
                 _exit(0);
             });
         },
         std::nullopt, 2, false, true},
        {"after a sync, only the newer records count",
         [](PreferenceStore& s) {
             for (std::int32_t c = 1; c <= 50; ++c) s.setInt("Coins", c);
             s.flush();
             s.setInt("Coins", 7);
             s.batch([&] { s.setInt("Carpet", 1); });
         },
         std::nullopt, 7, true, true},
        {"a sync with nothing after it",
         [](PreferenceStore& s) {
             s.batch([&] { s.setInt("Carpet", 1); });
             for (std::int32_t c = 1; c <= 50; ++c) s.setInt("Coins", c);
             s.flush();
         },
         std::nullopt, 50, true, true},
        {"a value larger than the log",
         [&large](PreferenceStore& s) {
             s.setString("Name", large);
             s.setInt("Coins", 9);
             s.batch([&] { s.setInt("Carpet", 1); });
         },
         std::nullopt, 9, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryDirectory profile;
        {
            PreferenceStore store(profile.path());
            store.setInt("Gift", 1);
        }
        writeAndDie(profile.path(), c.writes);
        if (c.spoilFromEnd) {
            const std::vector<std::size_t> offsets = recordOffsets(readFile(logFile(profile.path())));
            ASSERT_GT(offsets.size(), *c.spoilFromEnd);
            spoilLogByte(profile.path(), offsets[offsets.size() - 1 - *c.spoilFromEnd] + 8);
        }
        const LogCapture log;
        {
            const PreferenceStore store(profile.path());
            EXPECT_TRUE(log.lines().empty());
            EXPECT_EQ(store.getInt("Coins", -1), c.coins);
            EXPECT_EQ(store.hasKey("Carpet"), c.batchThere);
            EXPECT_EQ(store.hasKey("Gift"), c.giftThere);
            if (store.hasKey("Name")) {
                EXPECT_EQ(store.getString("Name"), large);
            }
        }
        // Taken into the file for good: the log stays, its room kept for a launch that meets a
        // full disk, and a launch after that finds the same.
        EXPECT_TRUE(std::filesystem::exists(logFile(profile.path())));
        const PreferenceStore again(profile.path());
        EXPECT_EQ(again.getInt("Coins", -1), c.coins);
        EXPECT_EQ(again.hasKey("Carpet"), c.batchThere);
    }
}

TEST(PreferenceStore, AThrowingBatchTakesBackItsDeletionsAsWellAsItsWrites) {
    const TemporaryDirectory profile;
    {
        PreferenceStore store(profile.path());
        store.setInt("Coins", 1);
        store.setString("Name", "Amal");
        EXPECT_THROW(store.batch([&] {
            // Coins is changed and then removed by deleteAll(), so undoing has to go back to the 1
            // from before the batch and not stop at the 5. "Carpet" and "Male1" were created on
            // either side of deleteAll(), and both must vanish.
            store.setInt("Coins", 5);
            store.deleteKey("Name");
            store.setInt("Carpet", 1);
            store.deleteAll();
            store.setInt("Male1", 1);
            throw std::runtime_error("merge failed");
        }),
                     std::runtime_error);
        EXPECT_EQ(store.getInt("Coins"), 1);
        EXPECT_EQ(store.getString("Name"), "Amal");
        EXPECT_FALSE(store.hasKey("Carpet"));
        EXPECT_FALSE(store.hasKey("Male1"));
        // A write after the failed batch shows that the store is still usable and that this write
        // lasts.
        store.setInt("Fanous", 3);
    }
    const PreferenceStore store(profile.path());
    const std::vector<PreferenceStore::Entry> entries = store.entries();
    // Exactly three keys remain after reopening. The indexes below rely on entries() listing them
    // in ascending key order.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "Coins");
    EXPECT_EQ(entries[0].intValue, 1);
    EXPECT_EQ(entries[1].key, "Fanous");
    EXPECT_EQ(entries[2].text, "Amal");
}

// Two launches on one profile: the second cannot have the log, so each of its writes commits
// to the file on its own; neither loses the other's writes.
TEST(PreferenceStore, ASecondStoreOnTheSameProfileCommitsEachWriteItself) {
    const TemporaryDirectory profile;
    {
        PreferenceStore first(profile.path());
        const LogCapture log;
        // Both stores live in this one process, so whatever keeps the second from the log has to
        // work within a process as well as between two.
        PreferenceStore second(profile.path());
        EXPECT_EQ(log.count("in use by another launch"), 1u);
        EXPECT_TRUE(second.setInt("Coins", 40));
        // The second store is destroyed before the first. The first opened when Coins did not
        // exist yet, and its closing must not wipe the value the second has written.
        EXPECT_TRUE(first.setInt("Fanous", 2));
    }
    const PreferenceStore store(profile.path());
    EXPECT_EQ(store.getInt("Coins"), 40);
    EXPECT_EQ(store.getInt("Fanous"), 2);
}

// A profile kept by an earlier version of the game, the table alone, opens with its values.
TEST(PreferenceStore, AProfileFromAnEarlierVersionKeepsItsValues) {
    const TemporaryDirectory profile;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((profile.path() / PreferenceStore::fileName).c_str(), &db), SQLITE_OK);
        // The value column has no declared type, so SQLite keeps each value as given: an integer,
        // a real, a text and a blob.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                               "INSERT INTO preferences VALUES('Coins', 120), ('WheelTime', 2.5), ('Name', 'Amal'),"
                               " ('Odd', x'00ff');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    {
        PreferenceStore store(profile.path());
        EXPECT_EQ(store.getInt("Coins"), 120);
        EXPECT_EQ(store.getFloat("WheelTime"), 2.5f);
        EXPECT_EQ(store.getString("Name"), "Amal");
        // A blob matches none of the three preference types. The key still counts as present, but
        // reading it as an int gives the default.
        EXPECT_TRUE(store.hasKey("Odd"));
        EXPECT_EQ(store.getInt("Odd", -1), -1);
        // Reopening after this write checks that an old profile can be changed as well as read,
        // without losing its other values.
        store.setInt("Coins", 121);
    }
    const PreferenceStore store(profile.path());
    EXPECT_EQ(store.getInt("Coins"), 121);
    EXPECT_EQ(store.getString("Name"), "Amal");
}

// After a power cut the file may stand where an earlier launch left it, while the log holds
// records a later launch numbered from there too: those belong to another history and are not
// taken, though their numbers follow on.
TEST(PreferenceStore, LoggedRecordsOfAnotherLaunchThanTheFileNamesAreNotTaken) {
    const TemporaryDirectory profile;
    // The child dies without closing, so the value is in the log and not yet in the main file.
    writeAndDie(profile.path(), [](PreferenceStore& store) { store.setInt("Coins", 5); });
    {
        // SQLite is used directly because opening the profile through the store would take the
        // logged records first.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((profile.path() / PreferenceStore::fileName).c_str(), &db), SQLITE_OK);
        // Only the launch number in the file changes and the log stays as it was, so nothing but
        // the mismatch can make the store refuse its records.
        ASSERT_EQ(sqlite3_exec(db, "UPDATE pending_applied SET launch = launch + 1", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const PreferenceStore store(profile.path());
    // If the launch number were ignored, Coins would read 5 here.
    EXPECT_FALSE(store.hasKey("Coins"));
}
