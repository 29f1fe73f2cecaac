// The input file lives alone in a folder of its own, rewritten for every input, so that file
// names inside an input (a game file names its levels) find nothing beside it.
#include "fuzz/support/FuzzInput.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {
namespace {

// Made on first use, removed with everything in it when the program ends.
struct Folder {
    std::string path;
    Folder() {
        path = (std::filesystem::temp_directory_path() / "lantern-fuzz-XXXXXX").string();
        if (mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

const std::string& folder() {
    static const Folder made;
    return made.path;
}

}  // namespace

std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

InputFile::InputFile(const std::uint8_t* data, std::size_t size) : name(folder() + "/input") {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

InputFile::~InputFile() {
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
}

}  // namespace fuzz
