// Plays the game's music and sound effects: the background music, the tune of a collected
// note, and every effect through a named cue on one of three channels (a general channel of two
// overlapping sources, a player channel and an items channel, each cutting off its last
// effect). Obeys the profile's music and sound settings. One per game scene: it hears the run
// through the GameManager's RunEvents (listenTo); missions and menus call its cues.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/sound/AudioClip.hpp"
#include "game/events/Subscription.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

class RunEvents;

enum class MusicState { Off, Background, Note };

std::string_view musicStateName(MusicState state);

class AudioManager : public engine::Component {
public:
    // Sources set by the scene; any left unset is created on this object when it wakes.
    engine::AudioSource* background = nullptr;
    engine::AudioSource* notesPlayer = nullptr;
    engine::AudioSource* effectPremary = nullptr;
    engine::AudioSource* effectSecondary = nullptr;
    engine::AudioSource* playerEffects = nullptr;
    engine::AudioSource* itemsEffect = nullptr;
    bool hasMusic = false;
    bool hasSound = false;
    bool shouldPlayNote = false;

    // Clips set by the scene; any left unset is taken from the game's sound design on wake.
    engine::AudioClipRef backgroundMusicClip, UIClip, carpetSlideClip, crouchClip, takeOffClip, landingClip,
        coinEffectClip, lampClip, doubleCoinsClip, obstacle1Clip, hitChickenClip, hitWallClip, hitCarriageClip,
        rotateClip, claimRewardClip;

    void playUI() { playAudio(UIClip); }
    void playClaimReward() { playAudio(claimRewardClip); }
    void playCoin() { playAudio(coinEffectClip); }
    void playSlide() { playPlayerAudio(carpetSlideClip); }
    void playLamp() { playAudio(lampClip); }
    void playTakeOff() { playPlayerAudio(takeOffClip); }
    void playCrouch() { playPlayerAudio(crouchClip); }
    void playDoubleCoins() { playItemsEffect(doubleCoinsClip); }
    void playLanding() { playPlayerAudio(landingClip); }
    void playObstacle1() { playAudio(obstacle1Clip); }
    void playHitChicken() { playAudio(hitChickenClip); }
    void playHitWall() { playAudio(hitWallClip); }
    void playHitCarriage() { playAudio(hitCarriageClip); }
    void playRotate() { playAudio(rotateClip); }

    // The general channel: two effects may overlap; a third cuts off the one on effectPremary.
    void playAudio(const engine::AudioClipRef& clip);
    void playPlayerAudio(const engine::AudioClipRef& clip);
    void playItemsEffect(const engine::AudioClipRef& clip);

    // Plays the cues of what happens in the run from now on.
    void listenTo(RunEvents& events);

    void switchToNote(const engine::AudioClipRef& clip);
    void resetToBackground();
    void updateMusic();
    void updateSound();
    void updateInfo();

    // The game's clip of that name (music, effects, note tunes); an unknown name logs and
    // gives none. Length only unless clipsWithSamples is set.
    static engine::AudioClipRef clip(std::string_view name);
    // Set by a front end that plays sound (the window) before the game scene loads: clips then
    // carry their rendered samples. Headless runs need only the lengths.
    static inline bool clipsWithSamples = false;

    MusicState musicState() const;
    // Names of the clips started during the current frame, in order.
    std::vector<std::string> soundsStartedThisFrame() const;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void playOn(engine::AudioSource& source, const engine::AudioClipRef& clip);
    void playMusic();

    std::vector<Subscription> subscriptions;
    std::vector<std::string> startedSounds;
    std::uint64_t startedFrame = 0;
    std::uint64_t reportToken = 0;
};

}  // namespace game
