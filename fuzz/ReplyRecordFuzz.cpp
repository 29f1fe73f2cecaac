// Reply bodies from the game server as the game reads them into its reply records: the input
// is read as every kind of reply, as a body that came back for any request would be. A body
// that is not such a record is refused with a reason, never read half.
#include "fuzz/support/FuzzInput.hpp"
#include "game/backend/ServerResponse.hpp"

#include <cstdlib>

namespace {

template <class Record>
void read(const std::string& body) {
    Record record;
    std::string error;
    if (!game::readReply(body, record, error) && error.empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(fuzz::text(data, size));
    read<game::ServerResponse>(body);
    read<game::LoginResponse>(body);
    read<game::PlayerInfo>(body);
    read<game::LeaderboardResponse>(body);
    read<game::ProgressResponse>(body);
    read<game::ConfigResponse>(body);
    read<game::ConfigKeyResponse>(body);
    read<game::RowResponse>(body);
    read<game::UserBoxResponse>(body);
    read<game::OpenBoxResponse>(body);
    read<game::BoxResponse>(body);
    read<game::InventoryResponse>(body);
    read<game::UnlockedFamilyRewardResponse>(body);
    read<game::UserBoxDetailsResponse>(body);
    read<game::UserCurrencies>(body);
    read<game::CheckRowsResponse>(body);
    read<game::RewardPurshaseResponse>(body);
    read<game::ObjectiveResponse>(body);
    read<game::RankResponse>(body);
    return 0;
}
