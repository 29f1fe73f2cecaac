// Profiles as players' devices leave them: values of the wrong type or beyond their range, a
// damaged page, the file gone with its log beside it, a read-only file and a full disk. The
// store must keep every value it can read and every write it took.
#include "engine/store/PreferenceStore.hpp"

#include "engine/core/Log.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;
using engine::testing::TemporaryDirectory;

namespace {

std::filesystem::path storeFile(const std::filesystem::path& profile) { return profile / PreferenceStore::fileName; }

void execute(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << text;
}

// Rows of a table as SQLite's own text of each value, read by SQL of the test's own.
std::vector<std::string> column(const std::filesystem::path& file, const std::string& sql) {
    std::vector<std::string> found;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                found.emplace_back(text != nullptr ? text : "NULL");
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return found;
}

// A store of earlier launches, closed, with everything in the main file and no log beside it.
void storeOf(const std::filesystem::path& profile, const std::function<void(PreferenceStore&)>& writes) {
    {
        PreferenceStore store(profile);
        writes(store);
    }
    execute(storeFile(profile), "PRAGMA wal_checkpoint(TRUNCATE);");
    std::filesystem::remove(storeFile(profile).string() + "-pending");
}

// Overwrites one page of the file with bytes no page holds.
void scribblePage(const std::filesystem::path& file, long page) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp((page - 1) * 4096);
    out << std::string(4096, '\xA5');
}

// Runs `body` in a child process (its exit status is the test's verdict) with the limits or
// the user that the case needs, so that they never touch the test process itself.
int inChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Every write to a file fails from here on, as on a full disk (the log's mapped pages, taken
// when it was made, still take writes).
void fillTheDisk() {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
}

void freeTheDisk() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

TEST(PreferenceRecovery, ADamagedProfileGivesUpOnlyWhatIsDamaged) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
        std::map<std::string, std::int32_t> ints;
        // What a write of the game then does, and the values the file keeps aside for it (as
        // SQLite quotes them).
        std::function<void(PreferenceStore&)> write;
        std::vector<std::string> keptAside;
    };
    const Case cases[] = {
        {"numbers stored as text or float read as ints",
         [](const std::filesystem::path& p) {
             execute(storeFile(p), "UPDATE preferences SET value = '500' WHERE key = 'Coins';"
                                   "UPDATE preferences SET value = 500.0 WHERE key = 'Fanous';");
         },
         {{"Coins", 500}, {"Fanous", 500}, {"PlayedGames", 8}},
         [](PreferenceStore& s) { s.setInt("Coins", 514); },
         {"Coins='500'"}},
        {"a balance beyond 32 bits reads as the most it can hold and is kept aside when replaced",
         [](const std::filesystem::path& p) {
             execute(storeFile(p), "UPDATE preferences SET value = 5000000000 WHERE key = 'Coins';");
         },
         {{"Coins", std::numeric_limits<std::int32_t>::max()}, {"Fanous", 3}},
         [](PreferenceStore& s) { s.setInt("Coins", 14); },
         {"Coins=5000000000"}},
        {"an unreadable value is kept aside, not overwritten",
         [](const std::filesystem::path& p) {
             execute(storeFile(p), "UPDATE preferences SET value = 'lots' WHERE key = 'Coins';"
                                   "UPDATE preferences SET value = x'00ff' WHERE key = 'Fanous';");
         },
         {{"Coins", -1}, {"Fanous", -1}, {"PlayedGames", 8}},
         [](PreferenceStore& s) {
             s.setInt("Coins", 14);
             s.setInt("Fanous", 1);
         },
         {"Coins='lots'", "Fanous=X'00FF'"}},
        {"the page of the log position damaged",
         [](const std::filesystem::path& p) {
             const auto page = column(storeFile(p), "SELECT rootpage FROM sqlite_master WHERE name = 'pending_applied'");
             ASSERT_EQ(page.size(), 1u);
             scribblePage(storeFile(p), std::stol(page[0]));
         },
         {{"Coins", 71}, {"Fanous", 3}, {"PlayedGames", 8}},
         {},
         {}},
        {"the file cut short",
         [](const std::filesystem::path& p) {
             const auto size = std::filesystem::file_size(storeFile(p));
             std::filesystem::resize_file(storeFile(p), size - 4096);
         },
         {{"Coins", 71}, {"Fanous", 3}, {"PlayedGames", 8}},
         {},
         {}},
        {"the file deleted, its log beside it",
         [](const std::filesystem::path& p) {
             {
                 PreferenceStore store(p);
                 store.setInt("Coins", 75);
             }
             for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(storeFile(p).string() + side);
         },
         {{"Coins", 75}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryDirectory profile;
        storeOf(profile.path(), [](PreferenceStore& s) {
            s.setInt("Coins", 71);
            s.setInt("Fanous", 3);
            s.setInt("PlayedGames", 8);
            s.setString("Name", "Amal");
        });
        c.damage(profile.path());
        {
            PreferenceStore store(profile.path());
            for (const auto& [key, value] : c.ints) EXPECT_EQ(store.getInt(key, -1), value) << key;
            if (c.write) c.write(store);
        }
        const std::vector<std::string> aside =
            column(storeFile(profile.path()), "SELECT key || '=' || quote(value) FROM kept_aside ORDER BY key");
        EXPECT_EQ(aside, c.keptAside);
    }
}

// A page scribbled in the middle of many values: every value that SQLite still finds by its
// key is carried into the new file, and the damaged one stays aside as it was.
TEST(PreferenceRecovery, EveryValueReadableAroundADamagedPageIsCarriedOver) {
    const TemporaryDirectory profile;
    storeOf(profile.path(), [](PreferenceStore& s) {
        s.batch([&] {
            for (int i = 0; i < 400; ++i) s.setInt("key" + std::to_string(1000 + i) + std::string(40, 'k'), i);
        });
    });
    // A page from the middle of the rows, so that rows lie on both sides of it.
    const auto pages = static_cast<long>(std::filesystem::file_size(storeFile(profile.path())) / 4096);
    scribblePage(storeFile(profile.path()), pages / 2 + 1);
    std::map<std::string, std::string> readable;
    for (int i = 0; i < 400; ++i) {
        const std::string key = "key" + std::to_string(1000 + i) + std::string(40, 'k');
        const auto found = column(storeFile(profile.path()), "SELECT value FROM preferences WHERE key = '" + key + "'");
        if (found.size() == 1) readable[key] = found[0];
    }
    ASSERT_GT(readable.size(), 100u);
    ASSERT_LT(readable.size(), 400u) << "the damage must hit some values";

    const LogCapture log;
    const PreferenceStore store(profile.path());
    EXPECT_TRUE(log.contains("is damaged"));
    std::size_t carried = 0;
    for (const auto& [key, value] : readable) {
        EXPECT_EQ(store.getInt(key, -1), std::stoi(value)) << key;
        carried += store.hasKey(key) ? 1 : 0;
    }
    EXPECT_EQ(carried, readable.size());
    EXPECT_TRUE(store.hasKey("key1000" + std::string(40, 'k')));
    EXPECT_TRUE(store.hasKey("key1399" + std::string(40, 'k')));
}

// SQLite makes its side files with the main file's mode; a profile left read-only once keeps a
// read-only -wal after the file is writable again, and the store puts it right.
TEST(PreferenceRecovery, ReadOnlySideFilesAreMadeWritableAgain) {
    const TemporaryDirectory profile;
    storeOf(profile.path(), [](PreferenceStore& s) { s.setInt("Coins", 71); });
    using std::filesystem::perms;
    for (const char* side : {"-wal", "-pending"}) {
        const std::filesystem::path file = storeFile(profile.path()).string() + side;
        std::ofstream{file};
        std::filesystem::permissions(file, perms::owner_read | perms::group_read | perms::others_read);
    }
    {
        PreferenceStore store(profile.path());
        for (const char* side : {"-wal", "-pending"}) {
            const auto mode = std::filesystem::status(storeFile(profile.path()).string() + side).permissions();
            EXPECT_NE(mode & perms::owner_write, perms::none) << side;
        }
        EXPECT_TRUE(store.setInt("Coins", 80));
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(PreferenceStore(profile.path()).getInt("Coins"), 80);
}

// The player makes the profile read-only, plays, and makes it writable again: the writes of
// that launch are neither lost nor written over the file while it refuses them. Played by a
// user other than root, whom no mode stops.
TEST(PreferenceRecovery, AReadOnlyFileIsRetriedAndWrittenOnceItIsWritable) {
    const TemporaryDirectory profile;
    storeOf(profile.path(), [](PreferenceStore& s) { s.setInt("Coins", 71); });
    const uid_t nobody = 65534;
    if (geteuid() == 0) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(profile.path()))
            ASSERT_EQ(chown(entry.path().c_str(), nobody, nobody), 0);
        ASSERT_EQ(chown(profile.path().c_str(), nobody, nobody), 0);
    }
    const std::filesystem::path file = storeFile(profile.path());
    using std::filesystem::perms;
    const auto readOnly = perms::owner_read | perms::group_read | perms::others_read;
    const int verdict = inChild([&] {
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) return 2;
        std::filesystem::permissions(file, readOnly);
        {
            // A launch that quits while the file still refuses: its writes wait in the log.
            PreferenceStore store(profile.path());
            if (store.getInt("Coins") != 71) return 3;
            if (!store.setInt("Coins", 150)) return 4;
            if (store.flush() || store.failingFor() == std::chrono::steady_clock::duration::zero()) return 5;
        }
        PreferenceStore store(profile.path());
        if (store.getInt("Coins") != 150) return 6;
        if (!store.setInt("Coins", 401)) return 7;
        const LogCapture log;
        for (int retry = 0; retry < 3; ++retry)
            if (store.flush()) return 8;
        for (const auto& line : log.lines())
            if (line.level != LogLevel::Debug) return 9;
        std::filesystem::permissions(file, perms::owner_write, std::filesystem::perm_options::add);
        if (!store.flush() || store.failingFor() != std::chrono::steady_clock::duration::zero()) return 10;
        if (!log.contains("writing works again")) return 11;
        return 0;
    });
    ASSERT_EQ(verdict, 0);
    EXPECT_EQ(column(file, "SELECT value FROM preferences WHERE key = 'Coins'"), std::vector<std::string>{"401"});
}

// A disk full from launch to quit: the launch's writes are kept in the log, whose room was
// taken when it was made, and the next launch finds them; a disk that gets room again during
// the launch takes them at the next try.
TEST(PreferenceRecovery, AFullDiskLosesNoWriteOfTheLaunch) {
    const TemporaryDirectory profile;
    {
        PreferenceStore store(profile.path());
        store.setInt("Coins", 71);
    }
    const int fullToTheEnd = inChild([&] {
        fillTheDisk();
        PreferenceStore store(profile.path());
        if (store.getInt("Coins") != 71) return 2;
        if (!store.setInt("Coins", 401) || !store.setInt("PlayedGames", 8)) return 3;
        if (store.flush()) return 4;
        return store.failingFor() > std::chrono::steady_clock::duration::zero() ? 0 : 5;
    });
    ASSERT_EQ(fullToTheEnd, 0);
    {
        const PreferenceStore store(profile.path());
        EXPECT_EQ(store.getInt("Coins"), 401);
        EXPECT_EQ(store.getInt("PlayedGames"), 8);
    }

    const int roomAgain = inChild([&] {
        fillTheDisk();
        PreferenceStore store(profile.path());
        if (!store.setInt("Coins", 500)) return 2;
        if (store.flush()) return 3;
        freeTheDisk();
        if (!store.flush()) return 4;
        return store.failingFor() == std::chrono::steady_clock::duration::zero() ? 0 : 5;
    });
    ASSERT_EQ(roomAgain, 0);
    EXPECT_EQ(column(storeFile(profile.path()), "SELECT value FROM preferences WHERE key = 'Coins'"),
              std::vector<std::string>{"500"});
}
