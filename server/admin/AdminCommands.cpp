// Parsing of the operator's command line, the actions on the store and what they print: JSON
// for what is shown (for jq and scripts), one plain line for what is done.
#include "server/admin/AdminCommands.hpp"

#include "server/api/NameRules.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <set>

namespace server {

namespace {

using json = nlohmann::json;

constexpr int defaultRejections = 20;

const std::set<std::string>& ownFlags() {
    static const std::set<std::string> flags = {"--id", "--name", "--platform", "--platform-id", "--reason", "--to",
                                                "--limit"};
    return flags;
}

std::optional<std::int64_t> positive(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

json locationJson(const Location& location) {
    return {{"continent", location.continent}, {"country", location.country}, {"city", location.city},
            {"timezone", location.timezone}};
}

} // namespace

AdminCommands::AdminCommands(GameStore& store, AccessLog& log, std::ostream& out, std::ostream& err)
    : store_(store), log_(log), out_(out), err_(err) {}

bool AdminCommands::isOwnFlag(const std::string& flag) { return ownFlags().contains(flag); }

std::string AdminCommands::usage() {
    return "usage: game-server admin show (--id N | --name NAME | --platform P --platform-id ID)\n"
           "       game-server admin remove-scores PLAYER    every mode, weekly and all time\n"
           "       game-server admin ban PLAYER [--reason TEXT]\n"
           "       game-server admin unban PLAYER\n"
           "       game-server admin rename PLAYER --to NAME\n"
           "       game-server admin rejections [--limit N]  the latest rejected run records\n"
           "PLAYER is --id N, --name NAME or --platform P --platform-id ID; the settings (--database,\n"
           "--config, ...) name the database as for serve\n";
}

int AdminCommands::run(const std::vector<std::string>& args) {
    if (args.empty()) {
        err_ << usage();
        return 2;
    }
    const std::string& action = args.front();
    Options options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!isOwnFlag(args[i]) || i + 1 >= args.size()) {
            err_ << "game-server admin: unexpected argument " << args[i] << "\n" << usage();
            return 2;
        }
        options[args[i].substr(2)] = args[i + 1];
        ++i;
    }
    if (action == "show") {
        return show(options);
    }
    if (action == "rejections") {
        return rejections(options);
    }
    static const std::set<std::string> changes = {"remove-scores", "ban", "unban", "rename"};
    if (!changes.contains(action)) {
        err_ << "game-server admin: unknown action " << action << "\n" << usage();
        return 2;
    }
    if (action == "rename" && !options.contains("to")) {
        err_ << "game-server admin: rename needs --to NAME\n";
        return 2;
    }
    const auto player = onePlayer(options);
    if (!player) {
        return 1;
    }
    const std::string who = "player " + std::to_string(*player);
    std::string done;
    if (action == "remove-scores") {
        done = "removed " + std::to_string(store_.removeScores(*player)) + " scores of " + who;
    } else if (action == "ban") {
        const std::string reason = options.contains("reason") ? options.at("reason") : "banned by an operator";
        const std::int64_t revoked = store_.ban(*player, reason);
        done = "banned " + who + " (" + std::to_string(revoked) + " tokens revoked): " + reason;
    } else if (action == "unban") {
        if (!store_.unban(*player)) {
            err_ << who << " is not banned\n";
            return 1;
        }
        done = "lifted the ban of " + who;
    } else {
        const std::string& name = options.at("to");
        // The rules the API holds a player's own choice to, with its words.
        if (const auto problem = NameRules::problem(name)) {
            err_ << "game-server admin: " << *problem << "\n";
            return 1;
        }
        store_.setName(*player, name);
        done = "renamed " + who + " to " + json(name).dump();
    }
    log_.note("operator: " + done);
    out_ << done << "\n";
    return 0;
}

std::optional<std::int64_t> AdminCommands::onePlayer(const Options& options) {
    const auto given = [&](const char* name) { return options.contains(name); };
    const int selectors = (given("id") ? 1 : 0) + (given("name") ? 1 : 0) + (given("platform") ? 1 : 0);
    if (selectors != 1 || given("platform") != given("platform-id")) {
        err_ << "game-server admin: name the player with one of --id N, --name NAME, --platform P --platform-id ID\n";
        return std::nullopt;
    }
    if (given("id")) {
        const auto id = positive(options.at("id"));
        if (!id || !store_.playerById(*id)) {
            err_ << "no player has the id " << options.at("id") << "\n";
            return std::nullopt;
        }
        return id;
    }
    if (given("platform")) {
        const auto id = store_.playerByPlatform(options.at("platform"), options.at("platform-id"));
        if (!id) {
            err_ << "no player is linked to " << options.at("platform") << " user " << options.at("platform-id") << "\n";
        }
        return id;
    }
    const std::vector<std::int64_t> ids = store_.playersNamed(options.at("name"));
    if (ids.size() == 1) {
        return ids.front();
    }
    if (ids.empty()) {
        err_ << "no player is named " << json(options.at("name")).dump() << "\n";
    } else {
        err_ << ids.size() << " players are named " << json(options.at("name")).dump() << " (ids";
        for (const std::int64_t id : ids) {
            err_ << " " << id;
        }
        err_ << "); name one with --id\n";
    }
    return std::nullopt;
}

int AdminCommands::show(const Options& options) {
    std::vector<std::int64_t> ids;
    if (options.contains("name") && options.size() == 1) {
        ids = store_.playersNamed(options.at("name")); // a shared name shows every holder
        if (ids.empty()) {
            err_ << "no player is named " << json(options.at("name")).dump() << "\n";
            return 1;
        }
    } else if (const auto id = onePlayer(options)) {
        ids.push_back(*id);
    } else {
        return 1;
    }
    json shown = json::array();
    for (const std::int64_t id : ids) {
        const auto report = store_.report(id);
        if (!report) {
            continue;
        }
        json links = json::array();
        for (const auto& link : report->links) {
            links.push_back({{"platform", link.platform}, {"platform_id", link.platformId}});
        }
        json scores = json::array();
        for (const auto& score : report->scores) {
            scores.push_back({{"mode", score.mode}, {"week", score.period}, {"score", score.score}});
        }
        json player = {{"id", id},
                       {"name", report->player.name},
                       {"created_at", report->createdAt},
                       {"location", locationJson(report->player.location)},
                       {"tokens", report->tokens},
                       {"platforms", links},
                       {"scores", scores},
                       {"banned", report->banned}};
        if (report->banned) {
            player["ban"] = {{"reason", report->banReason}, {"at", report->bannedAt}};
        }
        shown.push_back(std::move(player));
    }
    std::string list;
    for (const std::int64_t id : ids) {
        list += (list.empty() ? "" : ", ") + std::to_string(id);
    }
    log_.note("operator: showed player " + list);
    out_ << shown.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return 0;
}

int AdminCommands::rejections(const Options& options) {
    int limit = defaultRejections;
    for (const auto& [name, value] : options) {
        const auto number = positive(value);
        if (name != "limit" || !number || *number > 1000) {
            err_ << "game-server admin: rejections takes only --limit N (1 to 1000)\n";
            return 2;
        }
        limit = static_cast<int>(*number);
    }
    json listed = json::array();
    for (const Rejection& rejection : store_.latestRejections(limit)) {
        listed.push_back({{"ticket", rejection.ticketId.substr(0, 12)},
                          {"player", rejection.playerId},
                          {"name", rejection.name},
                          {"mode", rejection.mode},
                          {"score", rejection.score},
                          {"uploaded_at", rejection.uploadedAt},
                          {"reason", rejection.reason}});
    }
    log_.note("operator: listed " + std::to_string(listed.size()) + " rejected run records");
    out_ << listed.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return 0;
}

} // namespace server
