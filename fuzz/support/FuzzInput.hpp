// What the fuzz targets share: the input as text, as a file for the loaders that read a path,
// and the percent-encoding a careful client sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

std::string_view text(const std::uint8_t* data, std::size_t size);

// "name=value" pairs joined by "&", every byte but letters and digits escaped ("+" for a blank).
std::string urlEncoded(const std::vector<std::pair<std::string, std::string>>& pairs);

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
