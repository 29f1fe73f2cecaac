// The in-run countdown icons: every power-up's icon in the shipped catalogue is drawn as a
// sprite of its own, so no countdown shows as a bare white rectangle.
#include "app/render/UiRenderer.hpp"
#include "app/text/SpriteSheet.hpp"

#include "game/powerups/SkillDataFile.hpp"
#include "game/run/GameDataLoader.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(UiSprites, EveryPowerUpIconHasASpriteOfItsOwnInTheSheet) {
    std::string error;
    const auto catalogue = game::SkillDataFile::load((game::GameDataLoader::contentDirectory() / "skills.json").string(), error);
    ASSERT_TRUE(catalogue) << error;
    ASSERT_FALSE(catalogue->skills.empty());
    const app::SpriteSheet sheet;
    std::set<int> seen;
    for (const game::SkillData& skill : catalogue->skills) {
        const int index = app::UiRenderer::spriteIndex(skill.icon);
        EXPECT_GE(index, 0) << skill.icon << " has no sprite";
        EXPECT_NE(sheet.sprite(index), nullptr) << skill.icon << " names sprite " << index << ", which the sheet lacks";
        EXPECT_TRUE(seen.insert(index).second) << skill.icon << " shares its sprite with another power-up";
    }
}
