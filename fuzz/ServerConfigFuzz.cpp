// The server's configuration file (--config), applied over the defaults and then checked as
// the server does at start-up. A refused file is an exception that the server's main reports
// (any std::exception), never a crash.
#include "fuzz/support/FuzzInput.hpp"
#include "server/ServerConfig.hpp"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InputFile file(data, size);
    server::ServerConfig config;
    try {
        config.loadFile(file.path());
        config.validate();
    } catch (const std::exception&) {
    }
    return 0;
}
