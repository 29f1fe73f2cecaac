// In-memory stand-in of the profile store: one plain record, no keys, no flushing.
#include "game/profile/MyUtilities.hpp"

namespace game {
namespace {

struct Profile {
    int coins = 0;
    int fanous = 0;
    int eventCollectable = 0;
    int bestScore = 0;
    int playedGames = 0;
    bool firstEntryDone = false;
    bool today = false;
    float wheelTime = 0.0f;
    float goldenNoteTime = 0.0f;
    bool gift = false;
};

Profile& profile() {
    static Profile p;
    return p;
}

}  // namespace

int MyUtilities::getCoins() { return profile().coins; }
void MyUtilities::earnCoins(int bonus) { profile().coins += bonus; }
int MyUtilities::getFanous() { return profile().fanous; }
void MyUtilities::setFanous(int value) { profile().fanous = value; }
void MyUtilities::earnFanous(int bonus) { profile().fanous += bonus; }
void MyUtilities::spendFanous(int spent) { profile().fanous -= spent; }
int MyUtilities::getEventCollectable() { return profile().eventCollectable; }
void MyUtilities::setEventCollectable(int value) { profile().eventCollectable = value; }
int MyUtilities::getBestScore() { return profile().bestScore; }
void MyUtilities::setBestScore(int score) {
    if (score >= profile().bestScore) profile().bestScore = score;
}
int MyUtilities::getPlayedGames() { return profile().playedGames; }
void MyUtilities::incrementGamesPlayed() { ++profile().playedGames; }
bool MyUtilities::isFirstEntry() { return !profile().firstEntryDone; }
void MyUtilities::setFirstEntry() { profile().firstEntryDone = true; }
bool MyUtilities::isToday() { return profile().today; }
void MyUtilities::setToday() { profile().today = true; }
float MyUtilities::getWheelTime() { return profile().wheelTime; }
void MyUtilities::addWheelTime(float seconds) { profile().wheelTime += seconds; }
void MyUtilities::resetWheel() { profile().wheelTime = 0.0f; }
float MyUtilities::getGoldenNoteTime() { return profile().goldenNoteTime; }
void MyUtilities::setGoldeNoteTime(float seconds) { profile().goldenNoteTime = seconds; }
void MyUtilities::claimGift() { profile().gift = true; }
bool MyUtilities::claimedGift() { return profile().gift; }
void MyUtilities::resetForTests() { profile() = Profile{}; }

}  // namespace game
