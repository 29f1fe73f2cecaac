// The player's profile values under their own operation names. WAITING FOR THE PROFILE STORE:
// until the preference store lands this keeps the values in memory for the life of the
// program, and nothing reaches the server.
#pragma once

#include <string>

namespace game {

class MyUtilities {
public:
    static int getCoins();
    static void earnCoins(int bonus);
    static int getFanous();
    static void setFanous(int value);
    static void earnFanous(int bonus);
    static void spendFanous(int spent);
    static int getEventCollectable();
    static void setEventCollectable(int value);
    static int getBestScore();
    static void setBestScore(int score);
    static int getPlayedGames();
    static void incrementGamesPlayed();
    static bool isFirstEntry();
    static void setFirstEntry();
    static bool isToday();
    static void setToday();
    static float getWheelTime();
    static void addWheelTime(float seconds);
    static void resetWheel();
    static float getGoldenNoteTime();
    static void setGoldeNoteTime(float seconds);
    static void claimGift();
    static bool claimedGift();
    // Forgets every value; for tests.
    static void resetForTests();
};

}  // namespace game
