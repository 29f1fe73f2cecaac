// The store in the shipped scene: the first launch, buying, equipping, cancelling, a merged
// ownership record, the balance text, the catalogues, and the progress upload a purchase makes.
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/UiButton.hpp"
#include "engine/ui/UiScrollView.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/store/PreferenceStore.hpp"
#include "game/player/Player.hpp"
#include "game/run/GameManager.hpp"
#include "game/scenes/StoreScreen.hpp"
#include "game/shell/menus/MenuFocus.hpp"
#include "game/shell/menus/MenuMaanager.hpp"
#include "game/shell/menus/BoardStoreRow.hpp"
#include "game/store/ItemOwnership.hpp"
#include "game/shell/menus/CharacterStoreRow.hpp"
#include "game/store/StoreContent.hpp"
#include "game/store/StoreIcons.hpp"
#include "game/shell/menus/StoreManager.hpp"
#include "game/shell/menus/ValidationPanel.hpp"
#include "tests/game/store/StoreFixture.hpp"

#include "engine/ui/UiText.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace game;

namespace {

class Store : public game::testing::StoreFixture {
protected:
    // Reads the panel's own active flag, which says nothing about whether its parents are active.
    bool confirmationShown() const { return store().validationPanel->gameObject().activeSelf(); }
    // An empty string stands for a rider without a board, so a comparison fails cleanly instead of
    // following a null pointer.
    std::string riderBoard() const { return player().currenBoard ? player().currenBoard->name() : ""; }
};

// Nothing is granted by the test itself, so ownership of the first items has to come from the
// launch. The row loop starts at 1 because row 0 is the owned carpet, whose price panel must be
// hidden.
TEST_F(Store, FirstLaunchOwnsAndSelectsTheFirstBoardAndCharacterAndShowsEveryOtherPrice) {
    load();
    openStore();
    EXPECT_TRUE(ItemOwnership::isOwned(Board::Carpet));
    EXPECT_TRUE(ItemOwnership::isOwned(Character::Male1));
    EXPECT_EQ(look("Carpet"), "selected");
    EXPECT_EQ(look("Male1"), "selected");
    ASSERT_EQ(store().boardRows.size(), 29u);
    ASSERT_EQ(store().characterRows.size(), 6u);
    for (std::size_t i = 1; i < store().boardRows.size(); ++i) {
        EXPECT_EQ(store().boardRows[i]->look(), "unselected") << i;
        EXPECT_TRUE(store().boardRows[i]->pricePanel->activeSelf());
    }
    EXPECT_FALSE(store().boardRows[0]->pricePanel->activeSelf());
    EXPECT_EQ(riderBoard(), "BoardCarpet");
    EXPECT_FALSE(confirmationShown());
}

TEST_F(Store, BuyingAtExactlyTheBalanceLeavesNothingOwnsEquipsWithTheSpinAndMovesOnlyThatListsSelection) {
    const BoardData& green = *StoreContent::boards()->getBoard(Board::CarpetGreen);
    MyUtilities::setCoins(green.price);
    load();
    openStore();
    std::vector<bool> ownedAtUpload;
    const Subscription watch = MyUtilities::progressChanged().subscribe([&](const ProgressChanged& change) {
        const auto& boards = change.record.purchasedBoards;
        ownedAtUpload.push_back(std::find(boards.begin(), boards.end(), "CarpetGreen") != boards.end());
    });

    ASSERT_TRUE(press("StoreRow_CarpetGreen"));
    ASSERT_TRUE(confirmationShown());
    EXPECT_EQ(MyUtilities::getCoins(), green.price) << "nothing is spent before the confirmation";
    ASSERT_TRUE(press(StoreScreen::confirmButton));

    EXPECT_EQ(MyUtilities::getCoins(), 0);
    EXPECT_TRUE(ItemOwnership::isOwned(Board::CarpetGreen));
    EXPECT_EQ(MyUtilities::getCurrentBoard(), Board::CarpetGreen);
    EXPECT_EQ(riderBoard(), "BoardCarpetGreen");
    EXPECT_TRUE(player().isRotating);
    EXPECT_EQ(look("CarpetGreen"), "selected");
    EXPECT_EQ(look("Carpet"), "owned");
    EXPECT_EQ(look("Male1"), "selected");
    EXPECT_FALSE(confirmationShown());
    EXPECT_EQ(store().coinsText->text(), "0<sprite=0>");
    EXPECT_EQ(ownedAtUpload, std::vector<bool>{true}) << "the upload of the purchase lists the new board";
}

TEST_F(Store, AnOwnedItemEquipsFreeWithoutTheConfirmation) {
    MyUtilities::setCoins(5000);
    // Ownership is recorded before loading so that the row is already built as owned when it is
    // pressed.
    ItemOwnership::markOwned(Character::Female1);
    load();
    openStore();
    ASSERT_TRUE(press("StoreRow_Female1"));
    EXPECT_FALSE(confirmationShown());
    EXPECT_EQ(MyUtilities::getCoins(), 5000);
    EXPECT_EQ(MyUtilities::getCurrentCharacter(), Character::Female1);
    EXPECT_TRUE(player().isRotating);
    EXPECT_EQ(look("Female1"), "selected");
    EXPECT_EQ(look("Male1"), "owned");
    EXPECT_EQ(look("Carpet"), "selected");
}

TEST_F(Store, CancelChangesNothingAndTooFewCoinsOpensTheShortagePanelInstead) {
    // 600 lies between the two prices used here: enough for Female1, so the confirmation opens,
    // but too little for Saroukh.
    MyUtilities::setCoins(600);
    load();
    openStore();
    ASSERT_TRUE(press("StoreRow_Female1"));
    ASSERT_TRUE(confirmationShown());
    ASSERT_TRUE(press(StoreScreen::cancelButton));
    EXPECT_FALSE(confirmationShown());
    EXPECT_EQ(MyUtilities::getCoins(), 600);
    EXPECT_FALSE(ItemOwnership::isOwned(Character::Female1));
    EXPECT_EQ(look("Female1"), "unselected");
    EXPECT_EQ(look("Male1"), "selected");

    // The panel counter is compared with its value just before the press, so earlier openings do
    // not matter.
    const int shortagesBefore = GameManager::Instance->menuManager->coinsPanelShown;
    ASSERT_TRUE(press("StoreRow_Saroukh"));
    EXPECT_FALSE(confirmationShown());
    EXPECT_EQ(GameManager::Instance->menuManager->coinsPanelShown, shortagesBefore + 1);
    EXPECT_EQ(MyUtilities::getCoins(), 600);
}

TEST_F(Store, ABalanceThatDroppedBeforeTheConfirmationBuysNothing) {
    MyUtilities::setCoins(500);
    load();
    openStore();
    ASSERT_TRUE(press("StoreRow_Female1"));
    // The balance is checked again on confirming, not just when the row is pressed. The
    // confirmation opened with 500 coins and one coin less is refused, so the price is exactly
    // 500. Without the second check the purchase would leave the balance at -1.
    MyUtilities::setCoins(499);
    ASSERT_TRUE(press(StoreScreen::confirmButton));
    EXPECT_FALSE(ItemOwnership::isOwned(Character::Female1));
    EXPECT_EQ(MyUtilities::getCoins(), 499);
    EXPECT_EQ(look("Female1"), "unselected");
    EXPECT_EQ(MyUtilities::getCurrentCharacter(), Character::Male1);
}

TEST_F(Store, AnOwnershipRecordWrittenByAProgressMergeShowsOwnedOnTheNextBuild) {
    load();
    openStore();
    EXPECT_EQ(look("Bouza"), "unselected");
    // What the merge of the server's progress writes: the ownership record under the name.
    preferences->setInt("Bouza", 1);
    // Rows take their look from the ownership record when they are built, so the scene is loaded
    // again after the record was written directly to the preferences.
    load();
    openStore();
    EXPECT_EQ(look("Bouza"), "owned");
    EXPECT_FALSE(store().rowOf(Board::Bouza)->pricePanel->activeSelf());
}

TEST_F(Store, TheBalanceIsTheDigitsFollowedDirectlyByTheCoinSprite) {
    load();
    openStore();
    for (const auto& [coins, text] : std::vector<std::pair<int, std::string>>{{0, "0<sprite=0>"}, {40, "40<sprite=0>"}, {123456, "123456<sprite=0>"}}) {
        MyUtilities::setCoins(coins);
        // The text is refreshed explicitly after each change of the balance. The case of 123456
        // also fixes that no thousands separator is put in.
        store().setCoinsText();
        EXPECT_EQ(store().coinsText->text(), text);
    }
}

TEST_F(Store, CataloguesListEveryItemOnceWithAModelTheSceneKnowsAndAnIconDrawnFromIt) {
    const auto boards = StoreContent::boards();
    const auto characters = StoreContent::characters();
    EXPECT_EQ(boards->validate(), "");
    EXPECT_EQ(characters->validate(), "");
    // Equal counts together with an empty validate() result, which would report duplicates, mean
    // that each known item is listed once.
    ASSERT_EQ(boards->boards.size(), boardNames.size());
    ASSERT_EQ(characters->characters.size(), characterNames.size());
    // The free first entries have to be the same items that a first launch owns and selects.
    EXPECT_EQ(boards->boards.front().board, Board::Carpet);
    EXPECT_EQ(boards->boards.front().price, 0);
    EXPECT_EQ(characters->characters.front().character, Character::Male1);
    EXPECT_EQ(characters->characters.front().price, 0);
    // The templates are looked up after this because loading registers the game's scenes with the
    // engine; the catalogue checks above need no scene.
    load();
    for (const BoardData& entry : boards->boards) {
        EXPECT_TRUE(engine.templates().has(entry.modelTemplate)) << entry.modelTemplate;
        // The icon must lead back to the same model as the entry, or the store would show a
        // picture of one item and equip another.
        EXPECT_EQ(StoreIcons::modelOf(entry.icon), entry.modelTemplate);
    }
    for (const CharacterData& entry : characters->characters) {
        EXPECT_TRUE(engine.templates().has(entry.modelTemplate)) << entry.modelTemplate;
        EXPECT_EQ(StoreIcons::modelOf(entry.icon), entry.modelTemplate);
    }
}

TEST_F(Store, ABadCatalogueIsNamedAndAnUnknownBoardIsRefused) {
    std::string error;
    EXPECT_FALSE(BoardDataFile::load((directory.path() / "missing.json").string(), error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
    const auto path = directory.path() / "boards.json";
    // The name has to be one that no board carries. The real item is spelled CXarpetDots, as its
    // row name shows, so this close spelling must be refused and quoted in the error.
    std::ofstream(path) << R"({"boards": [{"board": "CarpetDots", "price": 5}]})";
    EXPECT_FALSE(BoardDataFile::load(path.string(), error));
    EXPECT_NE(error.find("CarpetDots"), std::string::npos);
    BoardDataFile twice;
    twice.boards = {BoardData{Board::Carpet, "", "", 0}, BoardData{Board::Carpet, "", "", 0}};
    // This catalogue is built in memory, which tests validate() on its own, apart from reading a
    // file.
    EXPECT_EQ(twice.validate(), "board Carpet is listed twice");
}

TEST_F(Store, PurchasesNoteEveryFifthBoardAndTheSecondCharacter) {
    MyUtilities::setCoins(100000);
    // Three boards plus the carpet owned from the first launch make four, so the next purchase is
    // the fifth. The marker must be absent before it and present after it.
    for (Board owned : {Board::CarpetGreen, Board::CapretTraditional1, Board::CarpetBsat}) ItemOwnership::markOwned(owned);
    load();
    openStore();
    EXPECT_FALSE(preferences->hasKey("5_CARPETS_OWNED"));
    ASSERT_TRUE(press("StoreRow_CXarpetDots"));
    ASSERT_TRUE(press(StoreScreen::confirmButton));
    EXPECT_TRUE(preferences->hasKey("5_CARPETS_OWNED"));
    // Buying a board must not touch the character count, which is still one. Male2 then joins
    // Male1 and makes two.
    EXPECT_FALSE(preferences->hasKey("2_Characters_OWNED"));
    ASSERT_TRUE(press("StoreRow_Male2"));
    ASSERT_TRUE(press(StoreScreen::confirmButton));
    EXPECT_TRUE(preferences->hasKey("2_Characters_OWNED"));
}

TEST_F(Store, TheDumpShowsEveryRowWithItsLookAndPriceAndTheBalance) {
    MyUtilities::setCoins(40);
    load();
    openStore();
    const nlohmann::json dump = engine.stateReport().collect();
    ASSERT_TRUE(dump.contains("store"));
    const auto& rows = dump["store"]["rows"];
    // 29 boards and 6 characters make 35 rows. Boards come first at 0 to 28, so index 29 is the
    // first character.
    ASSERT_EQ(rows.size(), 35u);
    EXPECT_EQ(rows[0]["item"], "Carpet");
    EXPECT_EQ(rows[0]["look"], "selected");
    EXPECT_EQ(rows[1]["price"], StoreContent::boards()->boards[1].price);
    EXPECT_EQ(rows[29]["item"], "Male1");
    EXPECT_EQ(dump["store"]["balance"], "40<sprite=0>");
    ASSERT_TRUE(dump.contains("analytics"));
    // Just the shape is checked, since which markers exist depends on the profile.
    EXPECT_TRUE(dump["analytics"]["markers"].is_array());
}

// What a player reads on each row, and the strip walked with the keys and dragged: the focus
// reaches the last character, scrolling it into view, and a drag that scrolls buys nothing.
TEST_F(Store, RowsNameTheirItemAndStateAndTheStripScrollsByKeysAndDragsWithoutBuying) {
    ItemOwnership::markOwned(Board::CarpetGreen);
    load();
    openStore();
    frames(2);
    const struct {
        std::size_t row;
        const char* name;
        const char* state;
        bool priceShown;
    } cases[] = {{0, "Classic Carpet", "Equipped", false}, {1, "Green Carpet", "Owned", false}, {2, "Heritage I", "", true},
                 {29, "Karim", "Equipped", false}, {34, "Hamza", "", true}};
    const nlohmann::json rows = engine.stateReport().collect()["store"]["rows"];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows[c.row]["name"], c.name);
        EXPECT_EQ(rows[c.row]["state"], c.state);
        const StoreRow& row = c.row < 29 ? static_cast<const StoreRow&>(*store().boardRows[c.row])
                                         : static_cast<const StoreRow&>(*store().characterRows[c.row - 29]);
        EXPECT_EQ(row.pricePanel->activeSelf(), c.priceShown);
    }

    auto* focus = engine.scene().find("FocusCanvas")->getComponent<MenuFocus>();
    ASSERT_NE(focus, nullptr);
    const engine::UiRectangle strip = engine.ui().screenRect(*store().skinSection);
    const std::string last = StoreManager::rowName("Male4");
    focus->focus(store().boardRows[0]->gameObject().getComponent<engine::UiButton>());
    for (int i = 0; i < 80 && !(focus->focused() && focus->focused()->gameObject().name() == last); ++i) {
        engine.input().keyPress(engine::Key::Right);
        frames(1);
    }
    ASSERT_NE(focus->focused(), nullptr);
    ASSERT_EQ(focus->focused()->gameObject().name(), last) << "the arrows walk the whole strip";
    const engine::UiRectangle shownRow = engine.ui().screenRect(focus->focused()->gameObject());
    EXPECT_GE(shownRow.x, strip.x - 0.5f);
    EXPECT_LE(shownRow.x + shownRow.width, strip.x + strip.width + 0.5f);
    // Enter on a row the coins cannot pay for offers coins, as a tap does.
    engine.input().keyPress(engine::Key::Start);
    frames(1);
    EXPECT_TRUE(shown("CoinsShortagePanel"));
    GameManager::Instance->menuManager->hideCoinsPanel();
    frames(1);

    // A drag back along the strip carries the row with the finger, so the release lands on the
    // row it started on: it scrolls, and opens no purchase.
    MyUtilities::setCoins(100000);
    const engine::UiRectangle start = engine.ui().screenRect(store().characterRows.back()->gameObject());
    glm::vec2 at{start.x + start.width * 0.5f, start.y + start.height * 0.5f};
    const float before = store().scrollView->normalizedPosition().x;
    engine.ui().pointerDown(at);
    for (int i = 0; i < 5; ++i) {
        at.x += 30.0f;
        engine.ui().scrollAt(at, {30.0f, 0.0f});
    }
    EXPECT_FALSE(engine.ui().pointerUp(at));
    frames(1);
    EXPECT_FALSE(confirmationShown());
    EXPECT_NE(store().scrollView->normalizedPosition().x, before);
}

}  // namespace
