#include "UiFixture.hpp"

#include "engine/ui/UiTextInput.hpp"

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

using namespace engine;

namespace {

struct FillCase {
    float given;
    float kept;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.given << " keeps " << c.kept; }

class UiImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(UiImageFill, ClampsToZeroToOne) {
    UiImage ring;
    ring.fillMethod = FillMethod::Radial360;
    ring.setFillAmount(GetParam().given);
    EXPECT_FLOAT_EQ(ring.fillAmount(), GetParam().kept);
}

// Infinity clamps to 1 like other large values. NaN fails every comparison, so a plain std::clamp
// would hand it back unchanged; here it must become 0.
INSTANTIATE_TEST_SUITE_P(Cases, UiImageFill,
                         ::testing::Values(FillCase{0.25f, 0.25f}, FillCase{0.0f, 0.0f}, FillCase{1.0f, 1.0f},
                                           FillCase{-0.5f, 0.0f}, FillCase{1.7f, 1.0f},
                                           FillCase{std::numeric_limits<float>::infinity(), 1.0f},
                                           FillCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

class UiTextField : public UiFixture {
protected:
    UiTextField() {
        GameObject& object = panel("Nickname", nullptr, {100, 100}, {400, 60});
        field = &object.addComponent<UiTextInput>();
        field->placeholder = "Name";
        // The callbacks capture the fixture, which owns both lists and lives until the test has
        // ended.
        field->onChange = [this](const std::string& text) { changes.push_back(text); };
        field->onSubmit = [this](const std::string& text) { submitted.push_back(text); };
    }

    UiTextInput* field = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> submitted;
};

TEST_F(UiTextField, AClickFocusesItAndTypingGoesToIt) {
    ui().typeText("ignored");
    EXPECT_EQ(field->text(), "");

    EXPECT_TRUE(ui().click({200, 120}));
    EXPECT_TRUE(field->focused());
    ui().typeText("Sam");
    ui().typeText("ir");
    ui().backspace();
    EXPECT_EQ(field->text(), "Sami");
    // Each edit reports the whole text after it, not the piece that was typed, and a backspace
    // counts as an edit.
    EXPECT_EQ(changes, (std::vector<std::string>{"Sam", "Samir", "Sami"}));

    ui().submit();
    EXPECT_EQ(submitted, (std::vector<std::string>{"Sami"}));
    EXPECT_FALSE(field->focused());
}

TEST_F(UiTextField, TheLimitCountsCharactersNotBytesAndBackspaceRemovesWholeOnes) {
    field->setCharacterLimit(4);
    field->focus();
    // Five letters of two UTF-8 bytes each: a limit of 4 keeps four letters, which are 8 bytes.
    // The later symbol takes four bytes and still counts as one character.
    ui().typeText("\u0623\u062d\u0645\u062f\u064a");
    EXPECT_EQ(field->text(), "\u0623\u062d\u0645\u062f");
    EXPECT_EQ(field->direction(), TextDirection::RightToLeft);
    ui().backspace();
    EXPECT_EQ(field->text(), "\u0623\u062d\u0645");
    ui().typeText("\U0001F319");
    EXPECT_EQ(field->text(), "\u0623\u062d\u0645\U0001F319");

    field->setText("abcdefgh");
    EXPECT_EQ(field->text(), "abcd");
    // Lowering the limit cuts text that is already there.
    field->setCharacterLimit(2);
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(UiTextField, LineBreaksControlCharactersAndMalformedBytesAreDropped) {
    field->focus();
    // 0xC3 opens a two-byte sequence, but the bracket after it cannot continue one. Only the stray
    // byte goes and the bracket stays. U+2028 is a line separator and is dropped like the newline.
    ui().typeText("a\nb\tc\x01\xff\xc3(d\u2028");
    EXPECT_EQ(field->text(), "abc(d");
    changes.clear();
    // Input that is filtered down to nothing must not report a change.
    ui().typeText("\n");
    EXPECT_TRUE(changes.empty());
}

TEST_F(UiTextField, TheCaretAndSelectionEditInsideTheTextByWholeCharacters) {
    field->focus();
    ui().typeText("Sami");
    field->caretToStart(false);
    ui().typeText("\u0623");
    EXPECT_EQ(field->text(), "\u0623Sami");
    EXPECT_EQ(field->caret(), 1u);
    field->deleteForward();
    EXPECT_EQ(field->text(), "\u0623ami");
    field->moveCaret(2, true);
    EXPECT_EQ(field->selectionStart(), 1u);
    EXPECT_EQ(field->selectionEnd(), 3u);
    ui().typeText("x");
    EXPECT_EQ(field->text(), "\u0623xi");
    field->caretToEnd(false);
    ui().backspace();
    field->moveCaret(-5, false);
    EXPECT_EQ(field->caret(), 0u);
    ui().backspace();
    EXPECT_EQ(field->text(), "\u0623x");

    // Selecting everything and typing replaces the whole text, even at the limit.
    field->setCharacterLimit(2);
    field->selectAll();
    ui().typeText("Nour");
    EXPECT_EQ(field->text(), "No");
    ui().typeText("r");
    EXPECT_EQ(field->text(), "No") << "a full field takes nothing";
    field->selectAll();
    field->deleteForward();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(changes.back(), "");
    // A plain arrow on a selection collapses it to the side it points to.
    ui().typeText("ab");
    field->selectAll();
    field->moveCaret(-1, false);
    EXPECT_FALSE(field->hasSelection());
    EXPECT_EQ(field->caret(), 0u);
}

TEST_F(UiTextField, SetTextIsQuietAndBackspaceOnEmptyChangesNothing) {
    field->setText("Player");
    EXPECT_TRUE(changes.empty());
    field->setText("");
    field->focus();
    ui().backspace();
    EXPECT_TRUE(changes.empty());
}

TEST_F(UiTextField, FocusGoesWhenClickingElsewhereOrWhenTheFieldIsHidden) {
    ui().click({200, 120});
    ui().click({900, 450});
    EXPECT_FALSE(field->focused());

    ui().click({200, 120});
    // Hiding the field has to release the focus at once, or the text typed meanwhile would appear
    // when it is shown again.
    field->gameObject().setActive(false);
    EXPECT_EQ(ui().focusedInput(), nullptr);
    ui().typeText("x");
    field->gameObject().setActive(true);
    EXPECT_EQ(field->text(), "");
}

TEST_F(UiTextField, NotInteractableUnderAGroupIgnoresClicksAndTyping) {
    canvasObject.addComponent<UiGroup>(1.0f, false, true);
    EXPECT_FALSE(ui().click({200, 120}));
    // Calling the field directly goes round the hit test, so the field itself must refuse both
    // focus and text.
    field->focus();
    EXPECT_FALSE(field->focused());
    field->typeText("x");
    EXPECT_EQ(field->text(), "");
}

}  // namespace
