// The body of a run record, below the deflate layer that mutated whole records rarely get
// through: the header, the profile, the tunnel looks and the events as the reader takes them
// once zlib has unpacked them. A body that is read must write out to a record that reads back
// to the same bytes.
#include "game/verify/RunRecord.hpp"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto record = game::RunRecord::decodeBody(std::vector<std::uint8_t>(data, data + size), error);
    if (!record) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> written = record->encode();
    const auto again = game::RunRecord::decode(written, error);
    if (!again || again->encode() != written) std::abort();
    return 0;
}
