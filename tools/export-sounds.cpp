// export-sounds OUTDIR: writes every clip of the game's sound design as a 16-bit mono WAV
// file named after the clip, so that a person can listen to them. The WAV header is a fixed
// 44 bytes and written here, which keeps the tool free of an audio library.
#include "game/shell/sound/SoundDesign.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

void putLittleEndian(std::vector<char>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

std::vector<char> wavFile(const std::vector<float>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    const auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    putLittleEndian(bytes, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(bytes, 16, 4);              // size of the format block
    putLittleEndian(bytes, 1, 2);               // integer PCM
    putLittleEndian(bytes, 1, 2);               // mono
    putLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate), 4);
    putLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes per second
    putLittleEndian(bytes, 2, 2);               // bytes per frame
    putLittleEndian(bytes, 16, 2);              // bits per sample
    tag("data");
    putLittleEndian(bytes, dataBytes, 4);
    for (const float sample : samples) {
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        putLittleEndian(bytes, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)), 2);
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: export-sounds OUTDIR\n";
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::cerr << "export-sounds: cannot create " << directory << ": " << error.message() << "\n";
        return 1;
    }
    game::SoundDesign design;
    for (const std::string& name : design.names()) {
        const std::vector<char> bytes = wavFile(design.render(name), game::SoundDesign::sampleRate);
        const std::filesystem::path path = directory / (name + ".wav");
        std::ofstream file(path, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::cerr << "export-sounds: cannot write " << path << "\n";
            return 1;
        }
        std::cout << path.string() << "  " << design.duration(name) << " s\n";
    }
    return 0;
}
