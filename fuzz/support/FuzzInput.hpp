// What the fuzz targets share: the input as text, and as a file for the loaders that read a
// path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

std::string_view text(const std::uint8_t* data, std::size_t size);

// A file holding the input while the object lives; path() names it.
class InputFile {
public:
    InputFile(const std::uint8_t* data, std::size_t size);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const std::string& path() const { return name; }

private:
    std::string name;
};

}  // namespace fuzz
