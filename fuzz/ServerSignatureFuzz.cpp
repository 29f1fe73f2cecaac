// The signature and time-stamp check of score and progress requests. The input is a request's
// parameters, one "name=value" a line; it is checked as sent, and once more signed correctly
// so that the time-stamp reading behind a good hash is reached too.
#include "fuzz/support/FuzzInput.hpp"
#include "server/api/ApiError.hpp"
#include "server/api/SignatureCheck.hpp"
#include "server/common/ManualClock.hpp"

#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const server::ManualClock clock(1'766'620'800);
    static const server::SignatureCheck check("a-test-salt-of-23-chars", 300, clock);
    std::map<std::string, std::string> params;
    std::string_view rest = fuzz::text(data, size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const std::size_t equals = line.find('=');
        params[std::string(line.substr(0, equals))] =
            equals == std::string_view::npos ? std::string() : std::string(line.substr(equals + 1));
    }
    try {
        check.verify(params);
    } catch (const server::ApiError&) {
    }
    params["hash"] = check.sign(params);
    try {
        check.verify(params);
    } catch (const server::ApiError&) {
    }
    return 0;
}
