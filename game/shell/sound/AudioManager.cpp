// Settings are read into hasMusic and hasSound and only re-read on request, so a settings
// change takes effect through updateMusic / updateSound / updateInfo as the menus call them.
#include "game/shell/sound/AudioManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/sound/AudioSource.hpp"
#include "game/events/RunEvents.hpp"
#include "game/profile/MyUtilities.hpp"
#include "game/shell/sound/SoundDesign.hpp"

#include <utility>

namespace game {
namespace {

// One catalogue for the life of the program: its lengths are computed once, and
// rendered samples, when the window asks for them, are kept there.
SoundDesign& soundDesign() {
    static SoundDesign design;
    return design;
}

}  // namespace

std::string_view musicStateName(MusicState state) {
    switch (state) {
        case MusicState::Off: return "off";
        case MusicState::Background: return "background";
        case MusicState::Note: return "note";
    }
    return "off";
}

engine::AudioClipRef AudioManager::clip(std::string_view name) {
    // The samples flag is read at each lookup, and awake fills only empty clip fields, so a clip
    // fetched before the flag is set stays in its field as it was.
    SoundDesign& design = soundDesign();
    if (!design.contains(name)) {
        engine::Log::warning("no sound clip named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return design.clip(name, clipsWithSamples ? SoundDesign::Samples::Rendered : SoundDesign::Samples::LengthOnly);
}

void AudioManager::awake() {
    // The list holds the addresses of the pointer fields, so that a newly created source lands in
    // the field itself. After this loop none of the six is null, which the rest of the class
    // relies on without checking.
    for (engine::AudioSource** source :
         {&background, &notesPlayer, &effectPremary, &effectSecondary, &playerEffects, &itemsEffect})
        if (!*source) *source = &gameObject().addComponent<engine::AudioSource>();
    const std::pair<engine::AudioClipRef*, std::string_view> clips[] = {
        {&backgroundMusicClip, "backgroundMusicClip"}, {&UIClip, "UIClip"},
        {&carpetSlideClip, "carpetSlideClip"},         {&crouchClip, "crouchClip"},
        {&takeOffClip, "takeOffClip"},                 {&landingClip, "landingClip"},
        {&coinEffectClip, "coinEffectClip"},           {&lampClip, "lampClip"},
        {&doubleCoinsClip, "doubleCoinsClip"},         {&obstacle1Clip, "obstacle1Clip"},
        {&hitChickenClip, "hitChickenClip"},           {&hitWallClip, "hitWallClip"},
        {&hitCarriageClip, "hitCarriageClip"},         {&rotateClip, "rotateClip"},
        {&claimRewardClip, "claimRewardClip"}};
    for (const auto& [field, name] : clips)
        if (!*field) *field = clip(name);
    // Both settings must be known before start runs, because start decides from hasMusic whether
    // anything plays.
    hasMusic = MyUtilities::hasMusic();
    hasSound = MyUtilities::hasSound();
    // The callback captures this object, so its token has to be handed back in onDestroy;
    // otherwise the report would call into a destroyed component.
    reportToken = engine().stateReport().add("audio", [this] {
        return nlohmann::json{{"music", musicStateName(musicState())},
                              {"hasMusic", hasMusic},
                              {"hasSound", hasSound},
                              {"noteClip", notesPlayer->clip() ? notesPlayer->clip()->name() : ""},
                              {"soundsStarted", soundsStartedThisFrame()}};
    });
}

void AudioManager::onDestroy() { engine().stateReport().remove(reportToken); }

void AudioManager::listenTo(RunEvents& events) {
    subscriptions.push_back(events.pickedUp.subscribe([this](const PickedUp& event) {
        if (event.kind == PickUpKind::Coin) playCoin();
        else playDoubleCoins();
    }));
    subscriptions.push_back(events.riderMoved.subscribe([this](const RiderMoved& event) {
        switch (event.move) {
        case RiderMove::Slide: playSlide(); break;
        case RiderMove::Crouch: playCrouch(); break;
        case RiderMove::TakeOff: playTakeOff(); break;
        case RiderMove::Landing: playLanding(); break;
        case RiderMove::Spin: playRotate(); break;
        }
    }));
    subscriptions.push_back(events.riderDied.subscribe([this](const RiderDied& event) {
        const std::string_view name = event.obstacleName;
        if (name == "Obstacle") playHitWall();
        else if (name == "Obstacle_Up" || name == "Obstacle_Down" || name == "Obstacle_UpDown" || name == "Obstacle_Vase")
            playObstacle1();
        else if (name == "Obstacle_Chicken" || name == "Obstacle_ChickenOne") playHitChicken();
        else if (name == "Obstacle_Avoid") playHitCarriage();
    }));
    subscriptions.push_back(events.scoreMilestone.subscribe([this](const ScoreMilestone&) { playLamp(); }));
    // The flight plays its own sound when it takes off.
    subscriptions.push_back(events.powerUpStarted.subscribe([this](const PowerUpStarted& event) {
        if (event.skill != SkillName::Fly) playDoubleCoins();
    }));
    subscriptions.push_back(events.flightStarted.subscribe([this](const FlightStarted&) { playLamp(); }));
    subscriptions.push_back(events.noteTuneChosen.subscribe([this](const NoteTuneChosen& event) { switchToNote(event.clip); }));
    subscriptions.push_back(events.runOver.subscribe([this](const RunOver&) { resetToBackground(); }));
    subscriptions.push_back(events.rewardClaimed.subscribe([this](const RewardClaimed&) { playClaimReward(); }));
}

void AudioManager::start() {
    background->setClip(backgroundMusicClip);
    if (hasMusic) {
        playMusic();
        return;
    }
    background->stop();
    notesPlayer->stop();
}

// This is how a note's tune ends: switchToNote paused the background, so once the tune runs out
// neither source is playing and the background is taken up again. With music off the check is
// skipped, or silence would restart it every frame.
void AudioManager::update() {
    if (hasMusic && !notesPlayer->isPlaying() && !background->isPlaying()) resetToBackground();
}

void AudioManager::playMusic() {
    if (shouldPlayNote) notesPlayer->play();
    else background->play();
}

// A second note during a first replaces it: the old tune is stopped before the clip is exchanged.
// With music off the note leaves no trace, so shouldPlayNote stays false and turning music on
// later starts the background.
void AudioManager::switchToNote(const engine::AudioClipRef& tune) {
    if (!hasMusic) return;
    if (!tune) {
        engine::Log::debug("note without a tune; the music stays as it is");
        return;
    }
    notesPlayer->stop();
    shouldPlayNote = true;
    notesPlayer->setClip(tune);
    background->pause();
    notesPlayer->play();
}

void AudioManager::resetToBackground() {
    shouldPlayNote = false;
    notesPlayer->stop();
    if (hasMusic) background->play();
}

void AudioManager::updateMusic() {
    hasMusic = MyUtilities::hasMusic();
    if (hasMusic) {
        background->play();
        return;
    }
    // A note's tune stops with the background: music off means silence, and the note is over.
    shouldPlayNote = false;
    background->stop();
    notesPlayer->stop();
}

// The setting is checked only when an effect is about to start, so one that is already sounding
// plays to its end after sound is turned off.
void AudioManager::updateSound() { hasSound = MyUtilities::hasSound(); }

void AudioManager::updateInfo() {
    hasMusic = MyUtilities::hasMusic();
    hasSound = MyUtilities::hasSound();
    // Goes through playMusic, which picks the source by shouldPlayNote, so a note in progress goes
    // on as a note.
    if (hasMusic) {
        playMusic();
        return;
    }
    shouldPlayNote = false;
    background->stop();
    notesPlayer->stop();
}

// Answers from the two flags, not from the sources, so it names what should be heard even in the
// moment between a tune's end and the next update.
MusicState AudioManager::musicState() const {
    if (!hasMusic) return MusicState::Off;
    return shouldPlayNote ? MusicState::Note : MusicState::Background;
}

void AudioManager::playOn(engine::AudioSource& source, const engine::AudioClipRef& effect) {
    if (!effect) return;
    source.setClip(effect);
    source.play();
    // The list is emptied by the first sound of a new frame, not by update, so frames without
    // sounds cost nothing. Two cues in frame 10 give two names; a cue in frame 12 clears them and
    // starts over.
    const std::uint64_t frame = engine().time().frameCount();
    if (frame != startedFrame) {
        startedSounds.clear();
        startedFrame = frame;
    }
    startedSounds.push_back(effect->name());
}

std::vector<std::string> AudioManager::soundsStartedThisFrame() const {
    // A list left from an earlier frame is still stored, so the frame number decides whether it
    // counts as current.
    return startedFrame == engine().time().frameCount() ? startedSounds : std::vector<std::string>{};
}

void AudioManager::playAudio(const engine::AudioClipRef& effect) {
    if (!hasSound) return;
    // Starts from the case of a busy first and a free second source. With A on effectPremary and B
    // on effectSecondary, C stops A and takes its place; had A already ended, C would go there
    // without cutting off anything.
    engine::AudioSource* source = effectSecondary;
    if (!effectPremary->isPlaying()) {
        source = effectPremary;
    } else if (effectSecondary->isPlaying()) {
        effectPremary->stop();
        source = effectPremary;
    }
    playOn(*source, effect);
}

void AudioManager::playPlayerAudio(const engine::AudioClipRef& effect) {
    if (!hasSound) return;
    // The channel is cut before playOn looks at the clip, so a cue with an empty clip still
    // silences the running effect.
    playerEffects->stop();
    playOn(*playerEffects, effect);
}

void AudioManager::playItemsEffect(const engine::AudioClipRef& effect) {
    if (!hasSound) return;
    itemsEffect->stop();
    playOn(*itemsEffect, effect);
}

}  // namespace game
