// The development seed on both back ends: a few hundred players whose boards open on the
// hardest names to draw, country boards of one country each, a week that differs from all
// time, and rank counts that agree with the boards.
#include "ServerTestSupport.hpp"
#include "server/common/ManualClock.hpp"
#include "server/storage/BenchSeeder.hpp"
#include "server/storage/Database.hpp"
#include "server/storage/GameStore.hpp"
#include "server/storage/Migrations.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace server;
using server::testing::Backend;

namespace {

// Wednesday 2026-12-23 12:00:00 UTC.
constexpr std::int64_t wednesday = 1798027200;

// Runs each test once per back end on a freshly migrated database. Members are destroyed in
// reverse order, so store goes before the db and clock it was built from, and the directory goes
// last.
class DevelopmentSeed : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        const auto url = server::testing::freshDatabaseUrl(GetParam(), dir);
        if (!url) {
            GTEST_SKIP() << server::testing::PostgresHarness::skipReason();
        }
        db = Database::open(*url, {4, "normal"});
        Migrations::apply(*db);
        store = std::make_unique<GameStore>(*db, clock, std::chrono::milliseconds(0));
    }

    server::testing::TempDir dir;
    ManualClock clock{wednesday};
    std::unique_ptr<Database> db;
    std::unique_ptr<GameStore> store;
};

TEST_P(DevelopmentSeed, FillsEveryBoardTheGameShows) {
    BenchSeeder::seedDevelopment(*db, 300, Clock::weekStart(wednesday), wednesday);

    const auto total = store->top("single_player", Period::Total, "", 100);
    ASSERT_EQ(total.size(), 100u);
    EXPECT_EQ(total[0].name, "سلطان الفوانيس الرمضانية الكبير 1");
    EXPECT_EQ(total[2].name, "⭐ Yasmin 3");
    EXPECT_EQ(total[4].name, "نور Lantern 5");
    const auto weekly = store->top("single_player", Period::Weekly, "", 100);
    ASSERT_EQ(weekly.size(), 100u);
    const auto scores = [](const std::vector<BoardEntry>& board) {
        std::vector<std::int64_t> list;
        for (const auto& entry : board) list.push_back(entry.score);
        return list;
    };
    EXPECT_NE(scores(weekly), scores(total));
    EXPECT_EQ(store->top("ramadan", Period::Total, "", 25).size(), 25u);
    // The same on the verified boards, which the server shows by default.
    EXPECT_EQ(store->top(GameStore::verifiedBoard("single_player"), Period::Total, "", 100)[0].name, total[0].name);
    EXPECT_EQ(store->top(GameStore::verifiedBoard("ramadan"), Period::Weekly, "", 25).size(), 25u);

    std::set<std::string> countries;
    for (const auto& entry : total) countries.insert(entry.location.country);
    EXPECT_GE(countries.size(), 6u);
    for (const std::string country : {"EG", "IR", "PK", "GB"}) {
        const auto board = store->top("single_player", Period::Total, country, 25);
        ASSERT_FALSE(board.empty()) << country;
        for (const auto& entry : board) EXPECT_EQ(entry.location.country, country);
        EXPECT_EQ(store->rank(board.back().playerId, "single_player", Period::Total, country),
                  static_cast<std::int64_t>(board.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DevelopmentSeed, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return server::testing::backendName(info.param); });

}  // namespace
