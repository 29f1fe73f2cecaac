// Reply bodies from the game server as the game reads them into its reply records. The first
// byte of the input picks the kind of reply, the rest is the body, since a body can come back
// for any request. A body that is not such a record is refused with a reason.
#include "fuzz/support/FuzzInput.hpp"
#include "game/backend/ServerResponse.hpp"

#include <cstdlib>
#include <iterator>

namespace {

template <class Record>
void read(const std::string& body) {
    Record record;
    std::string error;
    if (!game::readReply(body, record, error) && error.empty()) std::abort();
}

using Reader = void (*)(const std::string&);
constexpr Reader readers[] = {
    read<game::ServerResponse>,     read<game::LoginResponse>,       read<game::PlayerInfo>,
    read<game::LeaderboardResponse>, read<game::ProgressResponse>,   read<game::ConfigResponse>,
    read<game::ConfigKeyResponse>,  read<game::RowResponse>,         read<game::UserBoxResponse>,
    read<game::OpenBoxResponse>,    read<game::BoxResponse>,         read<game::InventoryResponse>,
    read<game::UnlockedFamilyRewardResponse>, read<game::UserBoxDetailsResponse>, read<game::UserCurrencies>,
    read<game::CheckRowsResponse>,  read<game::RewardPurshaseResponse>, read<game::ObjectiveResponse>,
    read<game::RankResponse>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    readers[data[0] % std::size(readers)](std::string(fuzz::text(data + 1, size - 1)));
    return 0;
}
