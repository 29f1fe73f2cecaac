// The four pick orders. Faulty holders (too few looks for a mode) log and show nothing rather
// than index past their list.
#include "game/run/Tunnel.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/run/GameManager.hpp"

#include <algorithm>

namespace game {

// The next look for InOrder, and the look the next call shows for RandomNoneRepetetive; both modes
// read and write this one counter.
std::int32_t Tunnel::globalIndex = 0;
// Picks already shown in the current RandomFullSequence round.
std::vector<std::int32_t> Tunnel::usedIndexes;

void Tunnel::hideAll() {
    for (engine::GameObject* look : tunnels)
        if (look) look->setActive(false);
}

int Tunnel::shownLook() const {
    for (std::size_t i = 0; i < tunnels.size(); ++i)
        if (tunnels[i] && tunnels[i]->activeSelf()) return static_cast<int>(i);
    return -1;
}

void Tunnel::showRandomTunnel() {
    TunnelShowMode mode = TunnelShowMode::InOrder;
    if (GameManager::Instance && GameManager::Instance->levelDataFile) mode = GameManager::Instance->levelDataFile->tunnelShowMode;
    showRandomTunnel(mode, engine().random());
}

void Tunnel::showRandomTunnel(TunnelShowMode mode, engine::Random& random) {
    hideAll();
    const int count = static_cast<int>(tunnels.size());
    if (count == 0) return;
    // hideAll has already run, so an out-of-range or null look leaves the holder showing nothing.
    auto show = [&](int look) {
        if (look >= 0 && look < count && tunnels[static_cast<std::size_t>(look)]) tunnels[static_cast<std::size_t>(look)]->setActive(true);
    };
    switch (mode) {
        case TunnelShowMode::InOrder:
            // Wrapping before the show keeps the index valid for this holder even if a longer one
            // advanced it: after looks 0 to 4 of five, 5 becomes 0.
            if (globalIndex >= count || globalIndex < 0) globalIndex = 0;
            show(globalIndex);
            ++globalIndex;
            break;
        case TunnelShowMode::Random: {
            // About three calls in ten go straight to look 4; the others draw from the list.
            const int pick = random.value() < 0.3f ? 4 : random.range(0, count);
            index = pick;
            show(pick);
            break;
        }
        case TunnelShowMode::RandomNoneRepetetive:
            // With a single look the redraw below could loop forever.
            if (count < 2) {
                show(0);
                break;
            }
            while (index == globalIndex) index = random.range(0, count);
            // Shows what an earlier call chose and stores the next choice: with globalIndex 2 and
            // index 4, look 2 appears now and look 4 next time.
            show(globalIndex);
            globalIndex = index;
            break;
        case TunnelShowMode::RandomFullSequence: {
            if (static_cast<int>(usedIndexes.size()) >= count) usedIndexes.clear();
            // A holder with fewer looks than picks already used could never find a free one.
            if (std::count_if(usedIndexes.begin(), usedIndexes.end(), [&](int u) { return u < count; }) >= count) {
                engine::Log::warning("tunnel holder has fewer looks than the shared sequence; showing none");
                break;
            }
            // Ends because the check above left a free look: with five looks and 0 and 3 used, it
            // redraws until 1, 2 or 4.
            do index = random.range(0, count);
            while (std::find(usedIndexes.begin(), usedIndexes.end(), index) != usedIndexes.end());
            show(index);
            usedIndexes.push_back(index);
            break;
        }
    }
}

void Tunnel::showAnadil() {
    hideAll();
    if (tunnels.size() < 5 || !tunnels[4]) {
        engine::Log::warning("tunnel holder has no fifth look");
        return;
    }
    tunnels[4]->setActive(true);
}

}  // namespace game
