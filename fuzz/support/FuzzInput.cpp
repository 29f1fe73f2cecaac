// The input file is a memory file (memfd) reached through /proc, so the loaders open it as any
// other path, at the cost of one write per input.
#include "fuzz/support/FuzzInput.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace fuzz {

std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

InputFile::InputFile(const std::uint8_t* data, std::size_t size) {
    descriptor = memfd_create("fuzz-input", 0);
    if (descriptor < 0) std::abort();
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(descriptor, data + written, size - written);
        if (n <= 0) std::abort();
        written += static_cast<std::size_t>(n);
    }
    name = "/proc/self/fd/" + std::to_string(descriptor);
}

InputFile::~InputFile() { close(descriptor); }

}  // namespace fuzz
