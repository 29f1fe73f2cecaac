// The run core includes no listener: no file under the core's folders names a header of the
// sound, menus, game-over screen, analytics, ads, hints, server client or scene builders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> coreFolders{"run", "player", "items", "powerups", "missions", "profile", "store", "text", "events"};
const std::vector<std::string> listenerPrefixes{"#include \"game/shell/", "#include \"game/backend/", "#include \"game/scenes/",
                                                 "#include \"game/verify/"};

// The one crossing left: the note tunes' clips are looked up in the sound's catalogue while
// the notes' data is read. None may be added.
const std::set<std::string> knownCrossings{
    "game/items/NotesDataFile.cpp: #include \"game/shell/sound/AudioManager.hpp\"",
};

TEST(Layers, TheRunCoreIncludesNoListener) {
    const fs::path root = fs::path(PROJECT_SOURCE_DIR);
    std::set<std::string> found;
    std::size_t files = 0;
    for (const std::string& folder : coreFolders) {
        ASSERT_TRUE(fs::is_directory(root / "game" / folder)) << folder;
        for (const auto& entry : fs::recursive_directory_iterator(root / "game" / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".hpp" && extension != ".cpp") continue;
            ++files;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);)
                for (const std::string& prefix : listenerPrefixes)
                    if (line.rfind(prefix, 0) == 0) found.insert(fs::relative(entry.path(), root).generic_string() + ": " + line);
        }
    }
    EXPECT_GT(files, 0u);
    std::set<std::string> unexpected;
    for (const std::string& crossing : found)
        if (!knownCrossings.contains(crossing)) unexpected.insert(crossing);
    EXPECT_TRUE(unexpected.empty()) << "the core includes a listener: " << ::testing::PrintToString(unexpected);
}

}  // namespace
