// The server's small parts on their own: week boundaries, digests, the signature input,
// setting sources and their precedence, GeoIP lookups, the access log's batches, the keys of
// client addresses, the name rules, the progress ceiling and the connection table.
#include "ServerTestSupport.hpp"
#include "server/api/ApiError.hpp"
#include "server/common/Clock.hpp"
#include "server/common/Crypto.hpp"
#include "server/api/GeoLocator.hpp"
#include "server/common/ManualClock.hpp"
#include "server/http/AccessLog.hpp"
#include "server/ServerConfig.hpp"
#include "server/api/SignatureCheck.hpp"
#include "server/api/NameRules.hpp"
#include "server/api/RateLimiter.hpp"
#include "server/common/AddressKey.hpp"
#include "server/http/ConnectionTable.hpp"
#include "server/storage/ProgressCeiling.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace server;

namespace {

// Lines gathered by many threads, some beyond a buffer's size and some after a note, all reach
// the file whole and once each when the log ends; a note comes after the lines before it.
TEST(AccessLog, EveryLineArrivesWholeByTheEnd) {
    // The temporary file vanishes when it is closed. The log only receives its descriptor number,
    // so the FILE must stay open until the log has ended.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    constexpr int threads = 8;
    constexpr int perThread = 3000; // some threads fill their buffer more than once
    {
        // The inner block ends the log before the file is read back: lines still held in buffers
        // reach the file by the time its destructor is done. Reading inside the block could miss
        // them.
        AccessLog log(true, {}, fileno(file));
        log.request("10.0.0.1", "GET", "/before", 200, 1.0);
        log.note("a note");
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t) {
            writers.emplace_back([&log, t] {
                for (int i = 0; i < perThread; ++i) {
                    // The thread number and the counter make each path unique, from /p/0/0 to
                    // /p/7/2999, so a lost or doubled line can be told apart later.
                    log.request("10.0.0." + std::to_string(t), "POST", "/p/" + std::to_string(t) + "/" + std::to_string(i),
                                200, 0.5);
                }
            });
        }
        // The writers hold a reference to the log, so they must all end before it leaves the
        // block.
        for (auto& writer : writers) {
            writer.join();
        }
        log.request("10.0.0.1", "GET", "/bad\nline\x01", 404, 2.5);
    }
    std::rewind(file);
    std::string text;
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        text.append(chunk, got);
    }
    std::fclose(file);
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        all.push_back(line);
    }
    // 8 * 3000 lines from the writers plus the opening request, the note and the closing request
    // make 24003. A newline let through from the bad path would split its line and give 24004.
    ASSERT_EQ(all.size(), static_cast<std::size_t>(threads * perThread + 3));
    EXPECT_NE(all[0].find(" 10.0.0.1 GET /before 200 1.0ms"), std::string::npos) << all[0];
    EXPECT_NE(all[1].find(" a note"), std::string::npos) << all[1];
    std::set<std::string> paths;
    int controlLines = 0;
    // The first two lines were checked by position. The order of the writers' lines is left to
    // chance, so from here on only their content counts.
    for (std::size_t i = 2; i < all.size(); ++i) {
        const std::string& line = all[i];
        if (line.ends_with(" GET /bad?line? 404 2.5ms")) {
            ++controlLines; // control bytes of a path never start a line of their own
            continue;
        }
        ASSERT_TRUE(line.ends_with(" 200 0.5ms")) << line;
        // The set drops duplicates. With the line count already fixed, 24000 distinct paths mean
        // that none was lost and none was written twice.
        paths.insert(line.substr(line.find(" /p/")));
    }
    EXPECT_EQ(controlLines, 1);
    EXPECT_EQ(paths.size(), static_cast<std::size_t>(threads * perThread));
}

TEST(Clock, WeekStartsOnMondayMidnightUtc) {
    // Both values are seconds since 1970 in UTC. The first case lies 216000 s after its Monday,
    // which is two and a half days; the fourth is the last second of that same week.
    struct Case {
        std::int64_t at;
        std::int64_t monday;
    };
    const std::vector<Case> cases = {
        {1798027200, 1797811200}, // Wed 2026-12-23 12:00 -> Mon 2026-12-21
        {1797811200, 1797811200}, // the Monday midnight itself
        {1797811199, 1797206400}, // one second before: still the week before
        {1798415999, 1797811200}, // Sun 2026-12-27 23:59:59
        {0, -259200},             // Thu 1970-01-01 -> Mon 1969-12-29
        {-1, -259200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Clock::weekStart(c.at), c.monday) << c.at;
    }
}

TEST(Crypto, DigestsAndTokens) {
    // These are published test values of the two digests, so they hold the result to the standard
    // algorithms and to lower-case hex, with the empty input included.
    EXPECT_EQ(Crypto::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Crypto::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(Crypto::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string a = Crypto::newToken();
    EXPECT_TRUE(Crypto::isLowerHex(a, 64));
    EXPECT_NE(a, Crypto::newToken());
}

TEST(SignatureCheck, SignsSaltThenValuesInNameOrderWithoutSeparators) {
    // The clock stands at the same second as the "time" value below, so a stale request cannot be
    // the reason when verify throws.
    const ManualClock clock(1000);
    const SignatureCheck check("abcdefghijklmnopqrstuvw", 60, clock);
    // "Zeta" sorts before "alpha": names compare byte by byte, upper case first.
    const std::map<std::string, std::string> params = {
        {"value", "3"}, {"mode", "m"}, {"time", "1000"}, {"alpha", "A"}, {"Zeta", "Z"}};
    // In name order the values are Z, A, m, 1000 and 3, which join to "ZAm10003" directly behind
    // the salt.
    EXPECT_EQ(check.sign(params), Crypto::md5Hex("abcdefghijklmnopqrstuvwZAm10003"));
    // The hash goes into a copy, because sign works on the parameters without it while verify
    // expects it among them.
    auto signedParams = params;
    signedParams["hash"] = check.sign(params);
    EXPECT_NO_THROW(check.verify(signedParams));
    // One value changes while the hash stays, so the two no longer belong together.
    signedParams["alpha"] = "B";
    EXPECT_THROW(check.verify(signedParams), ApiError);
}

// Sets a variable for one scope. An existing value is overwritten, and the end of the scope
// removes the variable instead of restoring that value.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~EnvironmentVariable() { unsetenv(name_); }
    // A copy would remove the variable when it ended, while the first object was still meant to
    // hold it.
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
};

TEST(ServerConfig, FileThenEnvironmentThenFlagsAndTheSaltFile) {
    const server::testing::TempDir dir;
    const auto file = dir.path() / "server.json";
    // The unnamed stream is closed at the end of the statement, so the text is on disk before
    // loadFile reads it.
    std::ofstream(file) << R"({"port": 9000, "listen": "0.0.0.0", "time-skew": 120, "trusted-proxies": ["10.0.0.1"],
                              "config": {"ios_version": "2.0", "number": 3}})";
    const auto saltFile = dir.path() / "salt";
    std::ofstream(saltFile) << "0123456789abcdefghijklm\n";

    const EnvironmentVariable port("LANTERN_PORT", "9100");
    const EnvironmentVariable skew("LANTERN_TIME_SKEW", "30");
    ServerConfig config;
    config.loadFile(file.string());
    config.loadEnvironment();
    // Flags come in both forms here, "--name=value" and a name followed by its value. The port is
    // set by all three sources (9000, 9100, 9200), and the last one loaded wins.
    config.loadFlags({"--port=9200", "--signing-salt-file", saltFile.string()});
    config.finish();
    EXPECT_EQ(config.port, 9200);
    EXPECT_EQ(config.timeSkewSeconds, 30);
    EXPECT_EQ(config.listen, "0.0.0.0");
    EXPECT_EQ(config.trustedProxies, std::vector<std::string>{"10.0.0.1"});
    EXPECT_EQ(config.entries.at("ios_version"), "2.0");
    // The number 3 in the JSON arrives as the text "3", since entries holds strings.
    EXPECT_EQ(config.entries.at("number"), "3");
    // The newline that ends the salt file is not part of the salt.
    EXPECT_EQ(config.signingSalt, "0123456789abcdefghijklm");
    EXPECT_TRUE(config.databaseUrl.starts_with("sqlite:"));
    EXPECT_NO_THROW(config.validate());

    EXPECT_THROW(config.loadFlags({"--no-such-flag", "1"}), std::runtime_error);
    config.signingSalt = "too short";
    EXPECT_THROW(config.validate(), std::runtime_error);
    // This has the same 23 characters as the accepted salt, so it is the space that is refused and
    // not the length.
    config.signingSalt = "0123456789abcdefghijk m";
    EXPECT_THROW(config.validate(), std::runtime_error);
}

TEST(ServerConfig, SaltFromTheEnvironmentWinsOverTheFile) {
    const EnvironmentVariable salt("LANTERN_SIGNING_SALT", "ENV-salt-0123456789abcd");
    ServerConfig config;
    // The path leads nowhere, so finish would have nothing to read; a salt that is already set
    // must be enough.
    config.signingSaltFile = "/nonexistent/salt";
    config.loadEnvironment();
    config.finish();
    EXPECT_EQ(config.signingSalt, "ENV-salt-0123456789abcd");
}

TEST(AddressKey, IPv4ByAddressAndIPv6ByItsPrefix) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"203.0.113.7", "203.0.113.7"},
        {"::ffff:203.0.113.7", "203.0.113.7"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:0db8:0001:0002:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
        {"fe80::1%eth0", "fe80::/64"},
        {"::1", "::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, key] : cases) {
        EXPECT_EQ(AddressKey::of(address), key) << address;
    }
    EXPECT_EQ(AddressKey::canonical("::ffff:127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(AddressKey::canonical("2001:DB8::0:1"), "2001:db8::1");
}

// The most a player's progress held: counts by the highest, names by all that were held,
// whatever order and kind of text comes.
TEST(ProgressCeiling, KeepsTheHighestCountsAndEveryNameHeld) {
    const std::string full = R"({"coins":300,"specialCurrency":5,"purchasedBoards":["Carpet","Bird"],"purchasedCharacters":[]})";
    const struct {
        const char* label;
        std::string ceiling;
        std::string progress;
        std::string raised;
    } cases[] = {
        {"nothing held yet", "", full, full},
        {"a damaged ceiling", "{not json", full, full},
        {"spent: the ceiling stays", full, R"({"coins":100,"specialCurrency":2,"purchasedBoards":["Carpet"],"purchasedCharacters":[]})", full},
        {"bought and earned",
         full, R"({"coins":50,"specialCurrency":9,"purchasedBoards":["Red","Carpet"],"purchasedCharacters":["Female2"]})",
         R"({"coins":300,"purchasedBoards":["Carpet","Bird","Red"],"purchasedCharacters":["Female2"],"specialCurrency":9})"},
        {"progress that is no object", full, "[1,2]", full},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nlohmann::json::parse(ProgressCeiling::raised(c.ceiling, c.progress)), nlohmann::json::parse(c.raised)) << c.label;
    }
    // Ever new names from a client stop raising the ceiling once it reaches its bound.
    std::string ceiling = full;
    for (int i = 0; i < 100; ++i) {
        ceiling = ProgressCeiling::raised(ceiling, R"({"purchasedBoards":[")" + std::string(100, 'a') + std::to_string(i) + "\"]}", 2000);
    }
    EXPECT_LE(ceiling.size(), 2000u);
    EXPECT_EQ(nlohmann::json::parse(ceiling)["coins"], 300);
}

// Names from the scripts the game's players write in pass; text that hides, turns or breaks
// the board around it does not.
TEST(NameRules, PassTheWorldsScriptsAndRefuseWhatMisleads) {
    struct Case {
        const char* label;
        std::string name;
        const char* refusedFor; // nullptr: the name passes
    };
    const std::vector<Case> cases = {
        {"Latin", "Amal", nullptr},
        {"Arabic", "\u0623\u0645\u0644", nullptr},
        {"Persian with its non-joiner inside a word", "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645", nullptr},
        {"Urdu", "\u0639\u0627\u0626\u0634\u06c1", nullptr},
        {"mixed scripts", "Amal \u0623\u0645\u0644 7", nullptr},
        {"emoji", "\U0001f319 Noor", nullptr},
        {"emoji joined into one", "\U0001f468\u200d\U0001f469\u200d\U0001f467", nullptr},
        {"a flag", "\U0001f1f5\U0001f1f8", nullptr},
        {"inner blanks", "  Noor  Amal ", nullptr},
        {"right-to-left override", "\u202eevil", "writing direction"},
        {"left-to-right mark", "a\u200eb", "writing direction"},
        {"isolate", "\u2067x\u2069", "writing direction"},
        {"Arabic letter mark", "\u061cx", "writing direction"},
        {"zero-width space", "a\u200bb", "zero-width"},
        {"word joiner", "a\u2060b", "zero-width"},
        {"a joiner at the end", "Amal\u200d", "zero-width"},
        {"a non-joiner beside a blank", "a \u200cb", "zero-width"},
        {"only joiners", "\u200c\u200d", "zero-width"},
        {"line separator", "a\u2028b", "line or paragraph"},
        {"paragraph separator", "a\u2029b", "line or paragraph"},
        {"byte-order mark", "\ufeffAmal", "byte-order mark"},
        {"only spaces", "   ", "empty or only blanks"},
        {"only wide and no-break spaces", "\u3000\u00a0\u2003", "empty or only blanks"},
        {"broken UTF-8", "Amal \xc3", "readable text"},
        {"a control character", "a\tb", "readable text"},
        {"longer than 96 bytes", std::string(97, 'n'), "at most 96 bytes"},
        {"96 bytes of Arabic", [] {
             std::string name;
             for (int i = 0; i < 48; ++i) name += "\u0646";
             return name;
         }(),
         nullptr},
    };
    for (const Case& c : cases) {
        const auto problem = NameRules::problem(c.name);
        if (!c.refusedFor) {
            EXPECT_FALSE(problem) << c.label << ": " << problem.value_or("");
        } else {
            ASSERT_TRUE(problem) << c.label;
            EXPECT_NE(problem->find(c.refusedFor), std::string::npos) << c.label << ": " << *problem;
        }
    }
}

// The table's decisions on their own: the share of an address, room made from the oldest
// idle connection near the cap, a refusal when nothing is idle, and places given back.
TEST(ConnectionTable, SharesRoomAndRefusals) {
    ConnectionLimits limits;
    limits.total = 4;
    limits.perAddress = 2;
    limits.refusing = 1;
    limits.unlimited = {"10.0.0.9"};
    ConnectionTable table(limits);
    using Admission = ConnectionTable::Admission;
    Admission admission{};
    std::vector<int> closed;
    const auto a1 = table.admit("10.0.0.1", admission);
    EXPECT_EQ(admission, Admission::Admitted);
    const auto a2 = table.admit("::ffff:10.0.0.1", admission);
    EXPECT_EQ(admission, Admission::Admitted);
    const auto a3 = table.admit("10.0.0.1", admission);
    EXPECT_EQ(admission, Admission::AddressFull);
    table.admit("10.0.0.1", admission);
    EXPECT_EQ(admission, Admission::Dropped) << "more refusals at once than allowed were answered";
    table.release(a3);
    const auto p1 = table.admit("10.0.0.9", admission);
    const auto p2 = table.admit("10.0.0.9", admission);
    EXPECT_EQ(admission, Admission::Admitted) << "a trusted proxy was held to an address's share";
    table.busy(p2);
    table.idle(a2, [&] { closed.push_back(2); });
    table.idle(a1, [&] { closed.push_back(1); });
    table.idle(p1, [&] { closed.push_back(3); });
    table.busy(a2);
    const auto b1 = table.admit("10.0.0.2", admission);
    EXPECT_EQ(admission, Admission::Admitted);
    EXPECT_EQ(closed, std::vector<int>{1}) << "the oldest idle connection did not make room";
    table.busy(b1);
    table.release(a1);
    table.busy(table.admit("10.0.0.3", admission));
    EXPECT_EQ(admission, Admission::Admitted);
    EXPECT_EQ(closed, (std::vector<int>{1, 3}));
    table.release(p1);
    table.admit("10.0.0.4", admission);
    EXPECT_EQ(admission, Admission::ServerFull) << "nothing was idle, yet a place was found";
    EXPECT_EQ(closed.size(), 2u);
    table.release(b1);
    table.release(p2);
    table.admit("10.0.0.4", admission);
    EXPECT_EQ(admission, Admission::Admitted) << "released places were not given again";

    // A connection is idle from its admission: one its loop has not started yet makes room
    // too, and learns it when it starts.
    ConnectionLimits two;
    two.total = 2;
    two.perAddress = 0;
    ConnectionTable small(two);
    const auto first = small.admit("10.0.1.1", admission);
    const auto second = small.admit("10.0.1.2", admission);
    small.admit("10.0.1.3", admission);
    EXPECT_EQ(admission, Admission::Admitted);
    EXPECT_FALSE(small.idle(first, [] {})) << "the oldest connection, not yet started, was not chosen";
    EXPECT_TRUE(small.idle(second, [] {}));
}

TEST(RateLimiter, RefusesPastTheBurstRefillsOnTheClockAndKeepsItsTableBounded) {
    ManualClock clock(1000);
    RateLimiter limiter(clock, 0.001, 2, 100);
    EXPECT_TRUE(limiter.allow("a"));
    EXPECT_TRUE(limiter.allow("a"));
    EXPECT_FALSE(limiter.allow("a"));
    clock.advance(999);
    EXPECT_FALSE(limiter.allow("a")) << "a token came back before its thousand seconds";
    clock.advance(1);
    EXPECT_TRUE(limiter.allow("a"));
    EXPECT_FALSE(limiter.allow("a"));
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(limiter.allow("b" + std::to_string(i)));
    }
    EXPECT_FALSE(limiter.allow("a")) << "an address within the table's capacity was forgotten";
    for (int i = 0; i < 10000; ++i) {
        limiter.allow("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
    }
    EXPECT_LE(limiter.tracked(), 100u);
    // Addresses that have refilled are forgotten as requests come, without a sweep.
    RateLimiter quick(clock, 1000, 1, 100);
    for (int i = 0; i < 50; ++i) {
        quick.allow("c" + std::to_string(i));
    }
    clock.advance(1);
    for (int i = 0; i < 30; ++i) {
        quick.allow("same");
    }
    EXPECT_LT(quick.tracked(), 50u);
}

TEST(GeoLocator, PlacesPublicAddressesAndLeavesOthersEmpty) {
    const ServerConfig defaults;
    const GeoLocator geo(defaults.geoipCountryV4, defaults.geoipCountryV6, "");
    if (!geo.hasCountries()) {
        GTEST_SKIP() << "no GeoIP country database installed";
    }
    const Location us = geo.locate("8.8.8.8");
    EXPECT_EQ(us.country, "US");
    EXPECT_EQ(us.continent, "NA");
    EXPECT_EQ(geo.locate("2001:4860:4860::8888").country, "US");
    for (const char* nowhere : {"127.0.0.1", "10.0.0.7", "192.168.1.1", "::1", "not an address", ""}) {
        EXPECT_EQ(geo.locate(nowhere), Location{}) << nowhere;
    }
    // A locator without databases on the same thread never answers with the other's places.
    const GeoLocator blind("", "", "");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(blind.locate("8.8.8.8"), Location{});
        EXPECT_EQ(geo.locate("8.8.8.8"), us);
    }
}

} // namespace
