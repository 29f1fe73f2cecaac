// Score milestones, as far as the run reports them: the latest score and new bests. The
// milestone markers come with the analytics milestones.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class AnalyticsManager : public engine::Component {
public:
    int lastScore = 0;
    int newHighScores = 0;

    void sendScoreAnalytics(int score) { lastScore = score; }
    void sendNewHighScoreAnalytics() { ++newHighScores; }
};

}  // namespace game
