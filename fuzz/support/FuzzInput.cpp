// The input file lives alone in a folder of its own, rewritten for every input, so that file
// names inside an input (a game file names its levels) find nothing beside it.
#include "fuzz/support/FuzzInput.hpp"

#include <unistd.h>

#include <cctype>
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

std::string urlEncoded(const std::vector<std::pair<std::string, std::string>>& pairs) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const auto escape = [](const std::string& raw, std::string& out) {
        for (const char c : raw) {
            const auto byte = static_cast<unsigned char>(c);
            if (std::isalnum(byte)) {
                out.push_back(c);
            } else if (c == ' ') {
                out.push_back('+');
            } else {
                out.push_back('%');
                out.push_back(digits[byte >> 4]);
                out.push_back(digits[byte & 15]);
            }
        }
    };
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out.push_back('&');
        escape(name, out);
        out.push_back('=');
        escape(value, out);
    }
    return out;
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
