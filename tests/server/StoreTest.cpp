// GameStore on both back ends: best-score keeping, the weekly reset, literal nicknames,
// concurrent submits (also from event loops), boards against a brute-force ranking, and index
// use of the board read.
#include "ServerTestSupport.hpp"
#include "server/storage/Database.hpp"
#include "server/storage/GameStore.hpp"
#include "server/common/ManualClock.hpp"
#include "server/storage/Migrations.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <latch>
#include <map>
#include <set>
#include <random>
#include <thread>

using namespace server;
using server::testing::Backend;

namespace {

// Wednesday 2026-12-23 12:00:00 UTC.
constexpr std::int64_t wednesday = 1798027200;

class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        const auto url = server::testing::freshDatabaseUrl(GetParam(), dir);
        if (!url) {
            // No URL means that the back end cannot be reached here. A skip inside SetUp also
            // keeps the test body from running, so it never meets a null store.
            GTEST_SKIP() << server::testing::PostgresHarness::skipReason();
        }
        db = Database::open(*url, {8, "normal"});
        // The tables must exist before the store works on the database.
        Migrations::apply(*db);
        // A long-lived board cache, so that every check also shows its invalidation at work.
        store = std::make_unique<GameStore>(*db, clock, std::chrono::minutes(1));
    }

    std::int64_t newPlayer(const std::string& name, const std::string& country = "") {
        // The counter gives each player a different token hash, which the tokens table requires.
        // It is a plain int, so players are created on the test's main thread and never inside the
        // writers.
        return store->createPlayer(name, "hash-" + std::to_string(++tokens), {"", country, "", ""}).id;
    }

    // The board after the concurrent submitters: writer w's best of its rounds is
    // (rounds - 1) * 1000 + w, and the player they all raised holds the last of their scores.
    void expectEveryBestKept(const std::vector<std::int64_t>& ids, std::int64_t shared, int rounds) {
        const int writers = static_cast<int>(ids.size());
        const auto board = store->top("single_player", Period::Total, "", 100);
        ASSERT_EQ(board.size(), static_cast<std::size_t>(writers + 1));
        std::map<std::int64_t, std::int64_t> best;
        for (const auto& entry : board) {
            best[entry.playerId] = entry.score;
        }
        EXPECT_EQ(best[shared], writers * rounds - 1);
        for (int w = 0; w < writers; ++w) {
            EXPECT_EQ(best[ids[static_cast<std::size_t>(w)]], (rounds - 1) * 1000 + w);
        }
    }

    // Event loops as the HTTP layer runs them, each on a thread of its own until the test ends.
    struct Loops {
        explicit Loops(int count) {
            for (int i = 0; i < count; ++i) {
                contexts.push_back(std::make_unique<boost::asio::io_context>(1));
                guards.push_back(boost::asio::make_work_guard(*contexts.back()));
                threads.emplace_back([context = contexts.back().get()] { context->run(); });
            }
        }
        ~Loops() {
            guards.clear();
            for (auto& thread : threads) {
                thread.join();
            }
        }
        boost::asio::any_io_executor executor(std::size_t i) { return contexts[i]->get_executor(); }

        std::vector<std::unique_ptr<boost::asio::io_context>> contexts;
        std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards;
        std::vector<std::thread> threads;
    };

    // Members are destroyed in reverse order: the store goes before the database and the clock it
    // was given, and the directory that may hold the database file goes after them.
    server::testing::TempDir dir;
    ManualClock clock{wednesday};
    std::unique_ptr<Database> db;
    std::unique_ptr<GameStore> store;
    int tokens = 0;
};

TEST_P(StoreTest, MigrationsRunOnceAndAgainWithoutChange) {
    // SetUp has already applied the migrations, so this is a second run. It still reports the
    // latest version although nothing was left to do.
    EXPECT_EQ(Migrations::apply(*db), Migrations::latest());
    const std::int64_t id = newPlayer("kept");
    EXPECT_EQ(Migrations::apply(*db), Migrations::latest());
    EXPECT_EQ(store->playerById(id)->name, "kept");
}

TEST_P(StoreTest, LowerScoreNeverReplacesHigherOnEitherBoard) {
    const std::int64_t id = newPlayer("p");
    store->submitScore(id, "single_player", 500);
    store->submitScore(id, "single_player", 200);
    store->submitScore(id, "ramadan", 7);
    // The 200 must change neither the all-time row nor the row of the week, and the 7 of the other
    // mode must not show up here.
    for (const Period period : {Period::Total, Period::Weekly}) {
        const auto board = store->top("single_player", period, "", 25);
        ASSERT_EQ(board.size(), 1u);
        EXPECT_EQ(board[0].score, 500);
    }
    store->submitScore(id, "single_player", 501);
    // The board was read just above and may be cached; one point more has to show all the same.
    EXPECT_EQ(store->top("single_player", Period::Total, "", 25).at(0).score, 501);
    EXPECT_EQ(store->top("ramadan", Period::Total, "", 25).at(0).score, 7);
}

TEST_P(StoreTest, WeeklyBoardEmptiesAtMondayMidnightUtcButTotalKeeps) {
    // The Monday of the current week plus seven days gives 1798416000. The clock is set one second
    // before it, then exactly on it.
    const std::int64_t monday = Clock::weekStart(wednesday) + 7 * 86400;
    clock.set(monday - 1); // Sunday 23:59:59
    const std::int64_t id = newPlayer("p");
    store->submitScore(id, "single_player", 900);
    EXPECT_EQ(store->top("single_player", Period::Weekly, "", 25).size(), 1u);
    clock.set(monday);
    // The weekly board was read a second earlier on the test's clock, so a cached copy of the old
    // week must not be served for the new one.
    EXPECT_TRUE(store->top("single_player", Period::Weekly, "", 25).empty());
    // A player without a score in the week has no rank at all, rather than a rank of 0 or a last
    // place.
    EXPECT_EQ(store->rank(id, "single_player", Period::Weekly, ""), std::nullopt);
    EXPECT_EQ(store->top("single_player", Period::Total, "", 25).at(0).score, 900);
    // 10 is far below the best of 900, yet it is the first score of the new week: it opens the
    // weekly row and leaves the all-time row alone.
    store->submitScore(id, "single_player", 10);
    EXPECT_EQ(store->top("single_player", Period::Weekly, "", 25).at(0).score, 10);
    EXPECT_EQ(store->top("single_player", Period::Total, "", 25).at(0).score, 900);
}

// The old week holds more rows than one purge transaction takes, on the world and country
// boards, folded and not yet folded: every batch runs and nothing of the kept weeks goes.
TEST_P(StoreTest, WeeksOlderThanTheKeptOnesArePurgedAndAllTimeStays) {
    // More than twice the batch size of 50 passed to the purge below, so a single batch cannot
    // clear the week.
    constexpr int oldPlayers = 130;
    const std::int64_t player = newPlayer("old");
    store->submitScore(player, "single_player", 10);
    for (int i = 0; i < oldPlayers; ++i) {
        store->submitScore(newPlayer("o" + std::to_string(i), i % 2 ? "EG" : "SA"), "single_player", 1000 * i);
        // Folding by hand after 66 of the 130 puts the first part of the counts into
        // score_buckets, while later ones start out as deltas.
        if (i == oldPlayers / 2) {
            store->foldNow();
        }
    }
    // Three weeks here and two more below put the first scores five weeks back and the recent one
    // two weeks back. With four weeks to keep, only the first group is due.
    clock.advance(3 * 7 * 86400);
    const std::int64_t recent = newPlayer("recent", "EG");
    store->submitScore(recent, "single_player", 20);
    clock.advance(2 * 7 * 86400);
    store->purgeWeeksBefore(4, 50);
    const std::int64_t thisWeek = Clock::weekStart(clock.now());
    const std::int64_t kept = thisWeek - 2 * 7 * 86400;
    for (const std::string table : {"scores", "score_buckets", "score_bucket_deltas"}) {
        db->transact(Database::Access::Read, [&](DbSession& s) {
            // Period 0 marks the all-time rows, so this counts whatever belongs neither to them
            // nor to the kept week. The table name is joined into the text because a placeholder
            // can only stand for a value.
            const auto rows = s.query("SELECT COUNT(*) FROM " + table + " WHERE period <> 0 AND period <> $1", {kept});
            EXPECT_EQ(rows.at(0).at(0).value_or(""), "0") << table << " keeps rows of the purged week";
        });
    }
    std::map<std::int64_t, int> rowsPerPeriod;
    db->transact(Database::Access::Read, [&](DbSession& s) {
        for (const auto& row : s.query("SELECT period, COUNT(*) FROM scores GROUP BY period")) {
            rowsPerPeriod[std::stoll(row[0].value_or(""))] = std::stoi(row[1].value_or(""));
        }
    });
    // All time keeps 132 rows: the 130 players, "old" and "recent". The kept week has the single
    // row of "recent".
    EXPECT_EQ(rowsPerPeriod, (std::map<std::int64_t, int>{{0, oldPlayers + 2}, {kept, 1}}))
        << "the week five weeks back should be gone, the one two weeks back kept";
    // With 10 points "old" stands behind "recent" and the 129 players with 1000 or more, and ahead
    // only of the one with 0. That makes 130 above it and rank 131.
    EXPECT_EQ(store->rank(player, "single_player", Period::Total, ""), oldPlayers + 1);
    // Weekly reads use the week of the clock, so it goes back two weeks to look at the kept one.
    clock.advance(-2 * 7 * 86400);
    EXPECT_EQ(store->rank(recent, "single_player", Period::Weekly, "EG"), 1);
    EXPECT_EQ(store->top("single_player", Period::Weekly, "", 25).size(), 1u);
}

// A queued statement runs with the next statement or the commit: its failure still undoes the
// whole transaction, and the connection serves the next one.
TEST_P(StoreTest, AQueuedStatementThatFailsUndoesItsWholeTransaction) {
    const std::int64_t id = newPlayer("before");
    const auto rename = [&](const std::string& name) {
        db->transact(Database::Access::Write, [&](DbSession& s) {
            s.queue("UPDATE players SET name = $1 WHERE id = $2", {name, id});
            // The read makes the queued rename run, so the rename has already taken effect inside
            // the transaction when the later insert fails.
            s.query("SELECT name FROM players WHERE id = $1", {id});
            // The id is already taken. No statement follows, so the insert runs at the commit and
            // the conflict comes out of transact, not out of this call.
            s.queue("INSERT INTO players (id, name, created_at) VALUES ($1, 'twin', 0)", {id});
        });
    };
    EXPECT_THROW(rename("changed"), DbConflict);
    EXPECT_EQ(store->playerById(id)->name, "before");
    db->transact(Database::Access::Write, [&](DbSession& s) {
        s.queue("UPDATE players SET name = $1 WHERE id = $2", {std::string("after"), id});
    });
    EXPECT_EQ(store->playerById(id)->name, "after");
}

TEST_P(StoreTest, NicknameHoldingQuotesAndSqlIsStoredLiterally) {
    // The name mixes both quote marks, a backslash, the placeholder forms $1 and ?1 and Arabic
    // letters, so pasting it into SQL or changing its encoding would show.
    const std::string name = "Robert'); DROP TABLE players;-- \"x\" \\ $1 ?1 فانوس";
    const std::int64_t id = newPlayer("first");
    store->setName(id, name);
    store->submitScore(id, "single_player", 1);
    EXPECT_EQ(store->playerById(id)->name, name);
    // The board reads the name by another query than playerById, so both ways are checked.
    EXPECT_EQ(store->top("single_player", Period::Total, "", 1).at(0).name, name);
}

TEST_P(StoreTest, SixtyFourConcurrentSubmittersLoseNoScore) {
    constexpr int writers = 64;
    constexpr int rounds = 20;
    std::vector<std::int64_t> ids;
    for (int i = 0; i < writers; ++i) {
        ids.push_back(newPlayer("w" + std::to_string(i)));
    }
    const std::int64_t shared = newPlayer("shared");
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            // Each writer climbs on its own board entry and also fights over one shared entry,
            // sending its values out of order.
            for (int r = 0; r < rounds; ++r) {
                store->submitScore(ids[static_cast<std::size_t>(w)], "single_player", (r * 7919) % rounds * 1000 + w);
                store->submitScore(shared, "single_player", w * rounds + r);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    ASSERT_NO_FATAL_FAILURE(expectEveryBestKept(ids, shared, rounds));
}

// Submits sent from event loops, as the HTTP layer sends them, keep what the blocking ones
// keep: each player's highest score, the range counts behind the ranks, nothing for a player
// that does not exist; each is told on the loop that sent it.
TEST_P(StoreTest, SubmitsFromEventLoopsLoseNoScoreAndAreToldOnTheirLoop) {
    constexpr int writers = 64;
    constexpr int rounds = 20;
    std::vector<std::int64_t> ids;
    const std::vector<std::string> countries = {"EG", "SA", ""};
    for (int i = 0; i < writers; ++i) {
        ids.push_back(newPlayer("w" + std::to_string(i), countries[static_cast<std::size_t>(i) % countries.size()]));
    }
    const std::int64_t shared = newPlayer("shared", "EG");
    const std::int64_t nobody = shared + 1000;
    std::latch told(writers * rounds * 2 + 1);
    std::atomic<int> failed{0};
    std::atomic<int> elsewhere{0};
    {
        Loops loops(2);
        for (int w = 0; w < writers; ++w) {
            const std::size_t loop = static_cast<std::size_t>(w) % 2;
            const auto loopThread = loops.threads[loop].get_id();
            const auto done = [&, loopThread](std::exception_ptr failure) {
                failed += failure ? 1 : 0;
                elsewhere += std::this_thread::get_id() == loopThread ? 0 : 1;
                told.count_down();
            };
            boost::asio::post(loops.executor(loop), [&, w, loop, done] {
                for (int r = 0; r < rounds; ++r) {
                    store->submitScoreLater(loops.executor(loop), ids[static_cast<std::size_t>(w)], "single_player",
                                            (r * 7919) % rounds * 1000 + w, done);
                    store->submitScoreLater(loops.executor(loop), shared, "single_player", w * rounds + r, done);
                }
                if (w == 0) {
                    store->submitScoreLater(loops.executor(loop), nobody, "single_player", 5, done);
                }
            });
        }
        told.wait();
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(elsewhere, 0);
    ASSERT_NO_FATAL_FAILURE(expectEveryBestKept(ids, shared, rounds));
    store->foldNow();
    for (const std::string& country : countries) {
        const auto shown = store->top("single_player", Period::Weekly, country, 100);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(store->rank(shown[i].playerId, "single_player", Period::Weekly, country),
                      static_cast<std::int64_t>(i + 1))
                << "board " << country;
        }
    }
}

// A write in rounds that fails keeps nothing of itself, and the loop's next write commits as
// usual: a key the table refuses, and a round that asks to be run again every time (given up
// after the third attempt where the database can run it again).
TEST_P(StoreTest, AFailingWriteInRoundsUndoesItselfAndTheLoopWritesOn) {
    const std::int64_t owner = newPlayer("owner");
    const auto insert = [owner](const std::string& hash) {
        return DbStatement{"INSERT INTO tokens (hash, player_id, created_at) VALUES ($1, $2, 0)", {hash, owner}};
    };
    struct Case {
        std::string name;
        bool conflict; // else the round asks to run again
        int attempts;
    };
    const bool postgres = GetParam() == Backend::Postgres;
    for (const Case& c : {Case{"conflict", true, 1}, Case{"again", false, postgres ? 3 : 1}}) {
        std::exception_ptr failure;
        std::exception_ptr after;
        int attempts = 0;
        {
            Loops loops(1);
            std::latch told(2);
            boost::asio::post(loops.executor(0), [&] {
                db->writeInRounds(
                    loops.executor(0), DbRound{{insert(c.name + "-first")}},
                    [&](const std::vector<std::vector<DbRow>>&) {
                        ++attempts;
                        if (!c.conflict) {
                            throw DbRetry("run again");
                        }
                        return DbRound{{insert(c.name + "-second"), insert(c.name + "-second")}, true};
                    },
                    [&](std::exception_ptr f) {
                        failure = f;
                        told.count_down();
                        db->writeInRounds(loops.executor(0), DbRound{{insert(c.name + "-after")}, true}, {},
                                          [&](std::exception_ptr a) {
                                              after = a;
                                              told.count_down();
                                          });
                    });
            });
            told.wait();
        }
        ASSERT_TRUE(failure) << c.name;
        if (c.conflict) {
            EXPECT_THROW(std::rethrow_exception(failure), DbConflict) << c.name;
        } else {
            EXPECT_THROW(std::rethrow_exception(failure), DbRetry) << c.name;
        }
        EXPECT_EQ(attempts, c.attempts) << c.name;
        EXPECT_FALSE(after) << c.name;
        std::set<std::string> stored;
        db->transact(Database::Access::Read, [&](DbSession& s) {
            for (const auto& row : s.query("SELECT hash FROM tokens WHERE hash LIKE $1", {c.name + "-%"})) {
                stored.insert(row[0].value_or(""));
            }
        });
        EXPECT_EQ(stored, std::set<std::string>{c.name + "-after"}) << c.name;
    }
}

// Writes of many callers may share one commit; a write that fails must undo only itself.
TEST_P(StoreTest, AFailingWriteAmongConcurrentOnesUndoesOnlyItself) {
    const std::int64_t owner = newPlayer("owner");
    constexpr int writers = 48;
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            try {
                db->transact(Database::Access::Write, [&](DbSession& s) {
                    // Each writer has its own hash, so writers never conflict with each other;
                    // only the repeated insert below can fail.
                    s.query("INSERT INTO tokens (hash, player_id, created_at) VALUES ($1, $2, 0)",
                            {"group-" + std::to_string(w), owner});
                    if (w % 3 == 0) {
                        // Same key again: the constraint refuses it, after the first insert went in.
                        s.query("INSERT INTO tokens (hash, player_id, created_at) VALUES ($1, $2, 0)",
                                {"group-" + std::to_string(w), owner});
                    }
                });
            } catch (const DbConflict&) {
                ++refused;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    std::set<std::string> stored;
    db->transact(Database::Access::Read, [&](DbSession& s) {
        // The pattern leaves out the owner's own token, whose hash starts with "hash-".
        for (const auto& row : s.query("SELECT hash FROM tokens WHERE hash LIKE 'group-%'")) {
            stored.insert(row[0].value_or(""));
        }
    });
    // Every third of the 48 writers, counted from 0, repeats its key: 16 refusals.
    EXPECT_EQ(refused, writers / 3);
    for (int w = 0; w < writers; ++w) {
        // A refused writer leaves no row, not even its first insert, which had succeeded. The
        // others keep theirs even if they shared its commit.
        EXPECT_EQ(stored.count("group-" + std::to_string(w)), w % 3 == 0 ? 0u : 1u) << w;
    }
}

TEST_P(StoreTest, BoardsAndRanksAgreeWithBruteForceRanking) {
    constexpr int players = 2500;
    const std::vector<std::string> countries = {"EG", "SA", "AE", "ID", ""};
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    // The expected state of one player, kept beside the store and updated by the same rules: best
    // score, time it was reached and present country.
    struct Truth {
        std::int64_t id;
        std::int64_t score;
        std::int64_t at;
        std::string country;
    };
    std::vector<Truth> truth;
    // Coarse score steps and a slow clock give many ties on score and on time; the range spans
    // many rank-count buckets.
    auto play = [&](Truth& t) {
        // The clock moves by 0 or 1 second per play. 5278 plays take under an hour and a half from
        // Wednesday noon, so the week never changes and one list serves as truth for both periods.
        clock.advance(random() % 2);
        // 60 steps with two offsets allow 120 different scores from 0 to 467321, so 2500 players
        // must share many of them.
        const std::int64_t score = static_cast<std::int64_t>(random() % 60) * 7919 + (random() % 2) * 100;
        store->submitScore(t.id, "single_player", score);
        // An equal score does not count as better, so the time of the first one stays and decides
        // the tie.
        if (score > t.score) {
            t.score = score;
            t.at = clock.now();
        }
    };
    for (int i = 0; i < players; ++i) {
        const std::string country = countries[random() % countries.size()];
        // The score starts at -1 so that a first score of 0 is recorded as well.
        truth.push_back({newPlayer("p" + std::to_string(i), country), -1, 0, country});
        play(truth.back());
        play(truth.back());
    }
    // Some players move to another country (or lose theirs) and play again there.
    for (std::size_t i = 0; i < truth.size(); i += 9) {
        truth[i].country = countries[random() % countries.size()];
        // The scores the player already has must move along: the expected boards place a player's
        // best by the present country, even if it was reached before the move.
        store->setLocation(truth[i].id, {"", truth[i].country, "", ""});
        play(truth[i]);
    }
    std::sort(truth.begin(), truth.end(), [](const Truth& a, const Truth& b) {
        // Swapping a and b for the score alone sorts it downwards while time and id go upwards. Of
        // two players with 7919 points the one who got there first leads, and within the same
        // second the lower id.
        return std::tie(b.score, a.at, a.id) < std::tie(a.score, b.at, b.id);
    });
    const auto checkBoards = [&] {
    for (const std::string& country : {std::string(), std::string("EG"), std::string("ID")}) {
        std::vector<Truth> board;
        // copy_if keeps the order, so each country's board comes out sorted. The empty name takes
        // everyone, including players without a country.
        std::copy_if(truth.begin(), truth.end(), std::back_inserter(board),
                     [&](const Truth& t) { return country.empty() || t.country == country; });
        for (const Period period : {Period::Total, Period::Weekly}) {
            const auto top = store->top("single_player", period, country, 100);
            ASSERT_EQ(top.size(), std::min<std::size_t>(100, board.size()));
            for (std::size_t i = 0; i < top.size(); ++i) {
                ASSERT_EQ(top[i].playerId, board[i].id) << "position " << i << " of board '" << country << "'";
                ASSERT_EQ(top[i].score, board[i].score);
            }
            // Every 97th place is checked, so ranks 1, 98, 195 and so on reach far past the 100
            // entries that the board itself shows.
            for (std::size_t i = 0; i < board.size(); i += 97) {
                EXPECT_EQ(store->rank(board[i].id, "single_player", period, country), static_cast<std::int64_t>(i + 1));
            }
        }
    }
    };
    // Ranks count deltas not yet folded into the range counts as well as folded ones.
    checkBoards();
    // The same checks run before and after the fold: moving deltas into the range counts must not
    // change a rank.
    store->foldNow();
    db->transact(Database::Access::Read, [](DbSession& s) {
        EXPECT_EQ(s.query("SELECT COUNT(*) FROM score_bucket_deltas").at(0).at(0).value_or(""), "0");
    });
    checkBoards();
}

// Ranks are cached for the cache's time, yet a raised score on this server shows at once in
// every rank of its mode; a lower score changes nothing.
TEST_P(StoreTest, ARaisedScoreShowsInCachedRanksAtOnce) {
    const std::int64_t first = newPlayer("first");
    const std::int64_t second = newPlayer("second");
    store->submitScore(first, "single_player", 100);
    store->submitScore(second, "single_player", 50);
    // These two reads fill the cache for both players and both periods, so the later answers show
    // whether the entries were dropped.
    EXPECT_EQ(store->rank(second, "single_player", Period::Weekly, ""), 2);
    EXPECT_EQ(store->rank(first, "single_player", Period::Total, ""), 1);
    store->submitScore(second, "single_player", 40);
    EXPECT_EQ(store->rank(second, "single_player", Period::Weekly, ""), 2);
    // 200 passes the other player's 100. Besides the rank of the player who submitted, the cached
    // rank of the one who was overtaken must change from 1 to 2.
    store->submitScore(second, "single_player", 200);
    EXPECT_EQ(store->rank(second, "single_player", Period::Weekly, ""), 1);
    EXPECT_EQ(store->rank(first, "single_player", Period::Total, ""), 2);
}

// The background step folds every 50 ms; a foldNow that meets it mid-fold waits for it instead
// of returning while its deltas are still there.
TEST_P(StoreTest, FoldNowLeavesNoDeltaEvenBesideTheBackgroundFold) {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 20; ++i) {
        ids.push_back(newPlayer("f" + std::to_string(i), "EG"));
    }
    for (int round = 0; round < 150; ++round) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Each round is 1000 points above the last, so every submit raises a best score and
            // leaves fresh deltas to fold.
            store->submitScore(ids[i], "single_player", round * 1000 + static_cast<std::int64_t>(i));
        }
        store->foldNow();
        // Nothing is submitted between the fold and this count, so a row found here was left
        // behind by the fold.
        db->transact(Database::Access::Read, [&](DbSession& s) {
            ASSERT_EQ(s.query("SELECT COUNT(*) FROM score_bucket_deltas").at(0).at(0).value_or(""), "0")
                << "round " << round;
        });
    }
}

// A player's first score and a move to another country, at the same moment: the score must end
// on the new country's board, the range counts must match the boards, and neither may deadlock.
TEST_P(StoreTest, FirstScoresRacingLocationChangesKeepCountriesAndCountsRight) {
    constexpr int players = 40;
    std::vector<std::int64_t> ids;
    for (int i = 0; i < players; ++i) {
        // All players start in EG without a score, so the first submit may read the old country
        // while the move is under way.
        ids.push_back(newPlayer("r" + std::to_string(i), "EG"));
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < players; ++i) {
        threads.emplace_back([&, i] { store->submitScore(ids[static_cast<std::size_t>(i)], "single_player", 1000 + i); });
        // The two threads of a player start together, 80 in all. Either may win: a score written
        // first must be moved, and one written later must use the new country.
        threads.emplace_back([&, i] { store->setLocation(ids[static_cast<std::size_t>(i)], {"AS", "SA", "", ""}); });
    }
    for (auto& t : threads) {
        t.join();
    }
    store->foldNow();
    db->transact(Database::Access::Read, [&](DbSession& s) {
        // The country is stored on the score row as well as on the player, so the two can drift
        // apart if the writes do not wait for each other.
        const auto stale = s.query("SELECT COUNT(*) FROM scores s JOIN players p ON p.id = s.player_id "
                                   "WHERE s.country <> p.country");
        EXPECT_EQ(stale.at(0).at(0).value_or(""), "0") << "a score row kept its player's old country";
    });
    db->transact(Database::Access::Read, [&](DbSession& s) {
        // The sum takes one level only and adds folded counts and deltas. Neither side filters by
        // period, so all-time and weekly rows count on both: 40 players make 80 on the world board
        // and 80 for SA. If EG has counts at all, they must cancel to 0.
        const auto wrong = s.query(
            "SELECT COUNT(*) FROM (SELECT board, SUM(players) AS counted FROM "
            "(SELECT board, players FROM score_buckets WHERE level = 1 UNION ALL "
            "SELECT board, players FROM score_bucket_deltas WHERE level = 1) c GROUP BY board) k "
            "WHERE counted <> (SELECT COUNT(*) FROM scores WHERE board = '' OR country = board)");
        EXPECT_EQ(wrong.at(0).at(0).value_or(""), "0") << "range counts disagree with the boards";
    });
    for (const std::string& country : {std::string("SA"), std::string("")}) {
        EXPECT_EQ(store->top("single_player", Period::Total, country, 100).size(), static_cast<std::size_t>(players));
    }
    // The old country's board must be empty, whichever thread of each pair came first.
    EXPECT_TRUE(store->top("single_player", Period::Total, "EG", 100).empty());
}

TEST_P(StoreTest, BoardReadWalksAnIndexWithoutSortingOrScanning) {
    // The planner tends to read a small table whole even if an index fits, so the table gets 3000
    // players, half of them in each country.
    for (int i = 0; i < 3000; ++i) {
        store->submitScore(newPlayer("p", i % 2 ? "EG" : "SA"), "single_player", i);
    }
    for (const bool country : {false, true}) {
        std::string plan;
        // ANALYZE stores its statistics in the database, so even this look at a plan needs write
        // access. The planner relies on them to judge the index.
        db->transact(Database::Access::Write, [&](DbSession& s) {
            s.script("ANALYZE");
            const std::string sql = GameStore::topQuery(country);
            // The values follow the placeholders of the query: mode, period 0 for all time, the
            // country only in the country form, and the limit last.
            const std::vector<DbValue> params = country ? std::vector<DbValue>{"single_player", std::int64_t{0}, "EG", std::int64_t{25}}
                                                        : std::vector<DbValue>{"single_player", std::int64_t{0}, std::int64_t{25}};
            const auto rows = s.query((db->dialect() == Dialect::Sqlite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + sql, params);
            for (const auto& row : rows) {
                // SQLite puts the readable step in the last of several columns, while PostgreSQL
                // has just one, so the last column suits both. The newline ends each step for the
                // searches below.
                plan += row.back().value_or("") + "\n";
            }
        });
        // The whole plan is printed if one of the checks below fails.
        SCOPED_TRACE(plan);
        const std::string index = country ? "scores_country_board" : "scores_board";
        EXPECT_NE(plan.find(index), std::string::npos);
        if (db->dialect() == Dialect::Sqlite) {
            // SQLite names a temporary B-tree in the plan when it has to sort or group rows by
            // itself, which an index in board order makes needless.
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos);
            // The newline matters: a full table scan ends right after the alias, while a walk
            // along an index continues with the index name and is allowed.
            EXPECT_EQ(plan.find("SCAN s\n"), std::string::npos);
        } else {
            EXPECT_EQ(plan.find("Seq Scan on scores"), std::string::npos);
            // PostgreSQL shows sorting as a plan node of its own, so the word must not appear
            // anywhere.
            EXPECT_EQ(plan.find("Sort"), std::string::npos);
        }
    }
}

TEST_P(StoreTest, ATicketIsClaimedOnceByItsOwnPlayerEvenWhenUploadsRace) {
    const std::int64_t owner = newPlayer("Owner");
    const std::int64_t other = newPlayer("Other");
    const QueueLimits roomy{100, 100};
    store->addTicket("t1", owner, "18446744073709551615", wednesday + 60);
    EXPECT_EQ(store->claimTicket("t1", other, "single_player", 5, "cmVj", roomy), GameStore::Claim::Unknown);
    EXPECT_EQ(store->claimTicket("nope", owner, "single_player", 5, "cmVj", roomy), GameStore::Claim::Unknown);
    std::atomic<int> claimed{0};
    std::vector<std::thread> uploads;
    for (int i = 0; i < 8; ++i) {
        uploads.emplace_back([&] {
            if (store->claimTicket("t1", owner, "single_player", 5, "cmVj", roomy) == GameStore::Claim::Claimed) ++claimed;
        });
    }
    for (auto& upload : uploads) upload.join();
    EXPECT_EQ(claimed.load(), 1);
    EXPECT_EQ(store->waitingRuns(), 1);
    const auto leased = store->leaseRun("me", 60);
    ASSERT_TRUE(leased);
    EXPECT_EQ(leased->seed, "18446744073709551615");
    EXPECT_EQ(leased->score, 5);
    EXPECT_EQ(leased->record, "cmVj");
    EXPECT_FALSE(store->leaseRun("me", 60));
    EXPECT_EQ(store->settleLeasedRun("t1", "me", true, "verified", 0), 0);
    EXPECT_EQ(store->waitingRuns(), 0);
    EXPECT_EQ(store->claimTicket("t1", owner, "single_player", 5, "cmVj", roomy), GameStore::Claim::AlreadyUsed);
    // A settled ticket goes a while after its expiry; one whose record waits stays.
    store->addTicket("t2", owner, "2", wednesday + 60);
    store->claimTicket("t2", owner, "single_player", 9, "cmVj", roomy);
    clock.advance(120);
    store->purgeTicketsExpiredFor(30);
    EXPECT_EQ(store->claimTicket("t1", owner, "single_player", 5, "cmVj", roomy), GameStore::Claim::Unknown);
    EXPECT_EQ(store->waitingRuns(), 1);
}

TEST_P(StoreTest, RecordsWaitWithinTheirLimitsAndAreLeasedInTurnsAcrossAccounts) {
    const std::int64_t flooder = newPlayer("Flooder");
    const std::int64_t honest = newPlayer("Honest");
    const std::int64_t late = newPlayer("Late");
    const QueueLimits limits{4, 5};
    // Beyond its last two unused tickets an account loses the oldest.
    for (const char* id : {"old", "f1", "f2"}) store->addTicket(id, flooder, "1", wednesday + 600, 2);
    EXPECT_EQ(store->claimTicket("old", flooder, "single_player", 1, "cmVj", limits), GameStore::Claim::Revoked);
    const auto claim = [&](const std::string& id, std::int64_t player) {
        store->addTicket(id, player, "1", wednesday + 600, 100);
        clock.advance(1);
        return store->claimTicket(id, player, "single_player", 1, "cmVj", limits);
    };
    // The flood's first record is in replay when the rest and the honest player's arrive, in
    // the same second: the honest one goes next, then the flood's rest.
    EXPECT_EQ(claim("f9", flooder), GameStore::Claim::Claimed);
    ASSERT_EQ(store->leaseRun("a", 60)->ticketId, "f9");
    EXPECT_EQ(store->claimTicket("f1", flooder, "single_player", 1, "cmVj", limits), GameStore::Claim::Claimed);
    EXPECT_EQ(store->claimTicket("f2", flooder, "single_player", 1, "cmVj", limits), GameStore::Claim::Claimed);
    store->addTicket("f3", flooder, "1", wednesday + 600, 100);
    EXPECT_EQ(store->claimTicket("f3", flooder, "single_player", 1, "cmVj", limits), GameStore::Claim::Claimed);
    store->addTicket("h1", honest, "1", wednesday + 600, 100);
    EXPECT_EQ(store->claimTicket("h1", honest, "single_player", 1, "cmVj", limits), GameStore::Claim::Claimed);
    EXPECT_EQ(claim("f5", flooder), GameStore::Claim::AccountFull);
    EXPECT_EQ(claim("l1", late), GameStore::Claim::QueueFull);
    EXPECT_EQ(store->waitingRuns(), 5);
    std::vector<std::string> order;
    while (const auto run = store->leaseRun("a", 60)) order.push_back(run->ticketId);
    EXPECT_EQ(order, (std::vector<std::string>{"h1", "f1", "f2", "f3"}));

    // Only the lease's holder settles; once the lease runs out another server takes it over.
    EXPECT_FALSE(store->settleLeasedRun("h1", "b", true, "verified", 3));
    clock.advance(61);
    std::vector<std::string> takenOver;
    while (const auto run = store->leaseRun("b", 60)) takenOver.push_back(run->ticketId);
    EXPECT_EQ(takenOver.size(), 5u);
    EXPECT_FALSE(store->settleLeasedRun("h1", "a", true, "verified", 3));
    EXPECT_EQ(store->settleLeasedRun("h1", "b", true, "verified", 3), 3);
    EXPECT_FALSE(store->settleLeasedRun("h1", "b", true, "verified", 3));
    // What verified runs collected for the event adds up; a rejected run adds nothing.
    EXPECT_EQ(store->settleLeasedRun("f9", "b", true, "verified", 4), 4);
    EXPECT_EQ(store->settleLeasedRun("f2", "b", false, "rejected", 9), 0);
    EXPECT_EQ(store->settleLeasedRun("f3", "b", true, "verified", 2), 6);
    EXPECT_EQ(store->waitingRuns(), 1);
}

// A run spends what its profile held as it started (a revive's lanterns, a purchase) and the
// game saves its progress as it spends, so the record is held to the most the progress held
// from its ticket's issue until its arrival, and to nothing saved after.
TEST_P(StoreTest, ARecordIsHeldToTheMostItsPlayerHeldFromTheTicketsIssueToItsArrival) {
    const std::int64_t id = newPlayer("Spender");
    const QueueLimits roomy{100, 100};
    const auto save = [&](int coins, int lanterns, const std::string& boards) {
        store->setProgress(id, "{\"coins\":" + std::to_string(coins) + ",\"specialCurrency\":" + std::to_string(lanterns) +
                                   ",\"purchasedBoards\":[" + boards + "],\"purchasedCharacters\":[]}");
    };
    save(300, 5, "\"Carpet\"");
    store->addTicket("before", id, "1", wednesday + 600);
    save(100, 2, "\"Carpet\"");
    store->addTicket("after", id, "2", wednesday + 600);
    save(50, 2, "\"Carpet\",\"Bird\"");
    store->addTicket("expired", id, "3", wednesday + 600);
    ASSERT_EQ(store->claimTicket("before", id, "single_player", 5, "cmVj", roomy), GameStore::Claim::Claimed);
    ASSERT_EQ(store->claimTicket("after", id, "single_player", 5, "cmVj", roomy), GameStore::Claim::Claimed);
    save(9999, 9, "\"Carpet\",\"Bird\",\"Red\"");
    std::map<std::string, nlohmann::json> ceilings;
    while (const auto run = store->leaseRun("me", 60)) ceilings[run->ticketId] = nlohmann::json::parse(run->progressCeiling);
    ASSERT_EQ(ceilings.size(), 2u);
    EXPECT_EQ(ceilings["before"]["coins"], 300);
    EXPECT_EQ(ceilings["before"]["specialCurrency"], 5);
    EXPECT_EQ(ceilings["before"]["purchasedBoards"], nlohmann::json::parse(R"(["Carpet","Bird"])"));
    EXPECT_EQ(ceilings["after"]["coins"], 100);
    EXPECT_EQ(ceilings["after"]["specialCurrency"], 2);
    EXPECT_EQ(ceilings["after"]["purchasedBoards"], nlohmann::json::parse(R"(["Carpet","Bird"])"));
    // Saves after a ticket's expiry no longer raise it: no record can come for it.
    clock.advance(601);
    save(123456, 99, "\"Carpet\"");
    clock.advance(-601);
    ASSERT_EQ(store->claimTicket("expired", id, "single_player", 5, "cmVj", roomy), GameStore::Claim::Claimed);
    EXPECT_EQ(nlohmann::json::parse(store->leaseRun("me", 60)->progressCeiling)["coins"], 9999);
}

// A database an older server left: its outstanding tickets are held to the progress held at
// the migration, as they were checked before.
TEST_P(StoreTest, TicketsOfAnOlderDatabaseStartFromTheProgressHeldAtTheMigration) {
    server::testing::TempDir oldDir;
    const auto url = server::testing::freshDatabaseUrl(GetParam(), oldDir);
    ASSERT_TRUE(url);
    const auto old = Database::open(*url, {2, "normal"});
    ASSERT_EQ(Migrations::apply(*old, 7), 7);
    const std::string progress = R"({"coins":70,"specialCurrency":1,"purchasedBoards":[],"purchasedCharacters":[]})";
    old->transact(Database::Access::Write, [&](DbSession& s) {
        s.query("INSERT INTO players (name, progress, created_at) VALUES ('Old', $1, 1)", {progress});
        const std::int64_t id = std::stoll(s.query("SELECT id FROM players").front()[0].value_or("0"));
        s.query("INSERT INTO run_tickets (id, player_id, seed, expires_at, state, mode, score, used_at, record) VALUES "
                "('queued', $1, '1', $2, 'queued', 'single_player', 5, 1, 'cmVj'), ('issued', $1, '2', $2, 'issued', '', 0, 0, '')",
                {id, wednesday + 600});
    });
    ASSERT_EQ(Migrations::apply(*old), Migrations::latest());
    GameStore migrated(*old, clock);
    const std::int64_t id = migrated.playersNamed("Old").at(0);
    ASSERT_EQ(migrated.claimTicket("issued", id, "single_player", 5, "cmVj", {100, 100}), GameStore::Claim::Claimed);
    std::map<std::string, std::string> ceilings;
    while (const auto run = migrated.leaseRun("me", 60)) ceilings[run->ticketId] = run->progressCeiling;
    EXPECT_EQ(ceilings, (std::map<std::string, std::string>{{"issued", progress}, {"queued", progress}}));
}

// The last argument names each run after its back end, so a failing test shows which database it
// used.
INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return server::testing::backendName(info.param); });

} // namespace
