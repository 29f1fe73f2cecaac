// The progress text of the progress record, as the server hands back what a game uploaded:
// read, and when it reads, written again and read back, which must give the same record
// (what the game writes it must be able to read).
#include "fuzz/support/FuzzInput.hpp"
#include "game/profile/PlayerData.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto record = game::PlayerData::fromText(std::string(fuzz::text(data, size)));
    if (!record) return 0;
    const auto again = game::PlayerData::fromText(record->toText());
    if (!again || again->coins != record->coins || again->specialCurrency != record->specialCurrency ||
        again->purchasedBoards != record->purchasedBoards || again->purchasedCharacters != record->purchasedCharacters)
        std::abort();
    return 0;
}
