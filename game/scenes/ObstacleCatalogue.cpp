// Tags follow the rider's collision table; every template has its own, since the pool keys
// copies by tag. 0 to 9 are the shared kinds, 10 to 16 desert props, 17 to 23 river props,
// 24 to 31 village props.
#include "game/scenes/ObstacleCatalogue.hpp"

namespace game {

// kind(number) indexes by position, so row i must carry number i; a row inserted in the middle
// shifts the later ones and kind(8) would return another obstacle. The numbers are also case
// labels in ObstacleBehaviours and ObstacleTemplates, so a new kind belongs at the end, with count
// raised. One row too many does not compile; one too few leaves a last entry with number 0 and
// empty names.
const std::array<ObstacleKind, ObstacleCatalogue::count>& ObstacleCatalogue::kinds() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid, as do the string views, which point at literals. The last column counts slots: row 5
    // fills 6, the same figure as the 6.0 length of its deck.
    static const std::array<ObstacleKind, count> table = {{
        {0, "FullWall", "Obstacle", PassMove::OtherLane, 1},
        {1, "WallDown", "Obstacle_Down", PassMove::Jump, 1},
        {2, "WallUp", "Obstacle_Up", PassMove::Crouch, 1},
        {3, "WallDownUp", "Obstacle_UpDown", PassMove::OtherLane, 1},
        {4, "Ramp", "Obstacle_Ramp", PassMove::Ramp, 1},
        {5, "RampCont", "Obstacle_RampCont", PassMove::RaisedTop, 6},
        {6, "MovingCart", "Obstacle_MovingCart", PassMove::Moving, 3},
        {7, "Vase", "Obstacle_Vase", PassMove::Jump, 1},
        {8, "Chickens", "Obstacle_Chicken", PassMove::Jump, 1},
        {9, "ChickenOne", "Obstacle_ChickenOne", PassMove::Jump, 1},
        {10, "PalmTrunk", "Obstacle_Trunk1", PassMove::Jump, 1},
        {11, "TwinTrunks", "Obstacle_Trunk2", PassMove::Jump, 1},
        {12, "TrunkArch", "Obstacle_Trunk3", PassMove::Crouch, 1},
        {13, "DatePalm", "Obstacle_Balah", PassMove::OtherLane, 1},
        {14, "RollingStone", "Obstacle_RollingStone", PassMove::OtherLane, 1},
        {15, "Tent", "Obstacle_Tent", PassMove::OtherLane, 2},
        {16, "Camel", "Obstacle_Camel", PassMove::OtherLane, 2},
        {17, "Boat", "Obstacle_Boat", PassMove::OtherLane, 3},
        {18, "LeapingFish", "Obstacle_FishJump", PassMove::Jump, 1},
        {19, "SwimmingFish", "Obstacle_FishSide", PassMove::OtherLane, 1},
        {20, "RopeBridge", "Obstacle_Rope", PassMove::Crouch, 1},
        {21, "Reeds", "Obstacle_Reeds", PassMove::Jump, 1},
        {22, "WaterWheel", "Obstacle_Wheel", PassMove::OtherLane, 2},
        {23, "Log", "Obstacle_Log", PassMove::Jump, 1},
        {24, "Basket", "Obstacle_BasketMorocco", PassMove::Jump, 1},
        {25, "LampArch", "Obstacle_Arch", PassMove::Crouch, 1},
        {26, "MarketStall", "Obstacle_Stall", PassMove::OtherLane, 1},
        {27, "WagonRoof", "Obstacle_WagonRoof", PassMove::RaisedTop, 6},
        {28, "MovingWagon", "Obstacle_MovingWagon", PassMove::Moving, 3},
        {29, "Jar", "Obstacle_throwable", PassMove::Jump, 1},
        {30, "CoffeeStand", "Obstacle_Coffee", PassMove::OtherLane, 2},
        {31, "LanternString", "Obstacle_LanternLine", PassMove::Crouch, 1},
    }};
    return table;
}

}  // namespace game
