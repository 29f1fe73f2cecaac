// Run records as the server's verify command and the runner's replay read them. Besides
// refusing what is damaged without failing, a record that is read must write out to bytes
// that read back to the same record.
#include "game/verify/RunRecord.hpp"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto record = game::RunRecord::decode(std::vector<std::uint8_t>(data, data + size), error);
    if (!record) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> written = record->encode();
    const auto again = game::RunRecord::decode(written, error);
    if (!again || again->encode() != written) std::abort();
    return 0;
}
