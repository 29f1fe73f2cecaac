// Loading and checking the notes catalogue; a bad record is reported, never half-read.
#include "game/items/NotesDataFile.hpp"

#include "game/run/ContentFile.hpp"
#include "game/shell/sound/AudioManager.hpp"

#include <nlohmann/json.hpp>


namespace game {
namespace {

// Both keys are required: at() throws on a missing one and get() on a value of the wrong type, and
// load turns either into its error message.
NoteData readNote(const nlohmann::json& json) {
    const std::string name = json.at("id").get<std::string>();
    const auto id = noteFromName(name);
    // "None" is in the name table, so noteFromName accepts it and it has to be refused separately;
    // an unlisted name such as "Note7" gives nullopt. Throwing the JSON library's own exception
    // type lets the one catch in load handle this too.
    if (!id || *id == NoteID::None) throw nlohmann::json::other_error::create(501, "unknown note id \"" + name + "\"", &json);
    return NoteData{*id, json.at("itemTemplate").get<std::string>()};
}

engine::AudioClipRef readClip(const nlohmann::json& json) {
    const std::string name = json.get<std::string>();
    engine::AudioClipRef clip = AudioManager::clip(name);
    if (!clip) throw nlohmann::json::other_error::create(502, "unknown tune \"" + name + "\"", &json);
    return clip;
}

}  // namespace

// Searches the regular notes only, not the goldenNote field. The pointer goes into the vector, so
// it holds only until notes is changed or the catalogue is destroyed.
const NoteData* NotesDataFile::getNoteDataById(NoteID id) const {
    for (const NoteData& note : notes)
        if (note.id == id) return &note;
    return nullptr;
}

std::optional<NotesDataFile> NotesDataFile::load(const std::string& path, std::string& error) {
    return ContentFile::load(path, error, [](const nlohmann::json& json) {
        NotesDataFile data;
        data.noteGenerationTimeInterval = json.at("noteGenerationTimeInterval").get<int>();
        data.goldenNoteTimeInterval = json.at("goldenNoteTimeInterval").get<int>();
        data.chanceOfGettingNote = json.at("chanceOfGettingNote").get<int>();
        for (const auto& note : json.at("notes")) data.notes.push_back(readNote(note));
        data.goldenNote = readNote(json.at("goldenNote"));
        data.goldenNoteClip = readClip(json.at("goldenNoteClip"));
        for (const auto& clip : json.at("clips")) data.clips.push_back(readClip(clip));
        return data;
    });
}

std::string NotesDataFile::validate() const {
    if (noteGenerationTimeInterval < 1) return "noteGenerationTimeInterval must be at least 1";
    if (goldenNoteTimeInterval < 1) return "goldenNoteTimeInterval must be at least 1";
    // The countdown draws 1 to 10 and a note is due when the draw is not above this value, so 0
    // never gives one, 3 gives one in three draws of ten, and 10 always does.
    if (chanceOfGettingNote < 0 || chanceOfGettingNote > 10) return "chanceOfGettingNote must be within 0 to 10";
    if (notes.empty()) return "there are no regular notes";
    for (const NoteData& note : notes) {
        if (note.id == NoteID::GoldenNote) return "the golden note is not a regular note";
        if (note.itemTemplate.empty()) return "note " + std::string(noteName(note.id)) + " has no template";
    }
    if (goldenNote.id != NoteID::GoldenNote) return "goldenNote must have the id GoldenNote";
    if (goldenNote.itemTemplate.empty()) return "the golden note has no template";
    if (!goldenNoteClip) return "the golden note has no tune";
    if (clips.size() < 2) return "at least two tunes are needed for the regular notes";
    return {};
}

}  // namespace game
