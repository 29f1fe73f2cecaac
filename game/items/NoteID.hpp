// The kinds of musical note on the track: the golden note and four regular notes. Member names
// are the names used in content/notes.json.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace game {

enum class NoteID : int { GoldenNote = 0, Note1 = 1, Note2 = 2, Note3 = 3, Note4 = 4, None = 5 };

inline constexpr std::array<std::string_view, 6> noteNames{"GoldenNote", "Note1", "Note2", "Note3", "Note4", "None"};

constexpr std::string_view noteName(NoteID id) { return noteNames[static_cast<std::size_t>(id)]; }

constexpr std::optional<NoteID> noteFromName(std::string_view name) {
    for (std::size_t i = 0; i < noteNames.size(); ++i)
        if (noteNames[i] == name) return static_cast<NoteID>(i);
    return std::nullopt;
}

}  // namespace game
