/*
 * Checks how a string is cut into text and sprite runs, which direction its letters give it, and
 * how its digits are swapped for Eastern Arabic ones. Most cases are tables of input and expected
 * result fed to static functions that keep no state between calls. The label tests then go through
 * UiText, whose runs, direction and shown text have to follow each change of its text and its rich
 * text flag.
 */
#include "engine/ui/RichText.hpp"
#include "engine/ui/UiText.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace engine {

// Has to sit in the run's own namespace, where GoogleTest finds it by argument lookup; failures
// then show readable runs instead of raw bytes.
void PrintTo(const TextRun& run, std::ostream* os) {
    if (run.kind == TextRunKind::Sprite) {
        *os << "sprite " << run.sprite;
        return;
    }
    // Indexed by the number behind the direction, so the names must stay in the order of the
    // enum's values.
    static const char* const names[] = {"neutral", "ltr", "rtl"};
    *os << '"' << run.text << "\" " << names[static_cast<int>(run.direction)];
}

}  // namespace engine

using namespace engine;

namespace {

// Text runs carry -1 as their sprite and sprite runs carry no text, so whole runs can be compared
// in one go.
TextRun text(const char* t, TextDirection d = TextDirection::Neutral) { return TextRun{TextRunKind::Text, t, -1, d}; }
TextRun sprite(int index) { return TextRun{TextRunKind::Sprite, "", index, TextDirection::Neutral}; }

constexpr auto ltr = TextDirection::LeftToRight;
constexpr auto rtl = TextDirection::RightToLeft;

struct ParseCase {
    const char* name;
    const char* input;
    std::vector<TextRun> runs;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, SplitsIntoRuns) { EXPECT_EQ(RichText::parse(GetParam().input), GetParam().runs); }

// A tag counts only if digits follow the equals sign directly and a bracket closes it; seven
// digits are already too many. Anything else stays text, and its Latin letters make that text
// left-to-right, while a bare "40" is neutral. A failed tag doesn't hide a good one behind it:
// "a<<sprite=3>" gives "a<" and sprite 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(ParseCase{"Empty", "", {}},
                      ParseCase{"BalanceWithCoin", "40<sprite=0>", {text("40"), sprite(0)}},
                      ParseCase{"SpriteFirst", "<sprite=12>Coins", {sprite(12), text("Coins", ltr)}},
                      ParseCase{"TwoSprites", "<sprite=1><sprite=2>", {sprite(1), sprite(2)}},
                      ParseCase{"NoNumber", "a<sprite=>b", {text("a<sprite=>b", ltr)}},
                      ParseCase{"NotANumber", "<sprite=x>", {text("<sprite=x>", ltr)}},
                      ParseCase{"Negative", "<sprite=-1>", {text("<sprite=-1>", ltr)}},
                      ParseCase{"Unclosed", "5<sprite=1", {text("5<sprite=1", ltr)}},
                      ParseCase{"SpaceInside", "<sprite= 1>", {text("<sprite= 1>", ltr)}},
                      ParseCase{"TooManyDigits", "<sprite=1234567>", {text("<sprite=1234567>", ltr)}},
                      ParseCase{"OtherTagsStayText", "<b>7</b>", {text("<b>7</b>", ltr)}},
                      ParseCase{"BrokenTagBeforeGoodOne", "a<<sprite=3>", {text("a<", ltr), sprite(3)}},
                      ParseCase{"TagTextAfterMalformed", "<sprite=<sprite=4>>", {text("<sprite=", ltr), sprite(4), text(">")}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DirectionCase {
    const char* name;
    const char* input;
    TextDirection direction;
};

void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }

class RichTextDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(RichTextDirection, FirstStrongLetterDecides) { EXPECT_EQ(RichText::direction(GetParam().input), GetParam().direction); }

// Digits, Arabic ones included, and punctuation don't decide anything and are passed over, so "123
// " before Arabic letters still gives right-to-left. Bytes that aren't valid UTF-8 leave the text
// neutral.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextDirection,
    ::testing::Values(DirectionCase{"Latin", "Player", ltr},
                      DirectionCase{"Arabic", "\u0623\u062d\u0645\u062f", rtl},
                      DirectionCase{"Hebrew", "\u05e9\u05dc\u05d5\u05dd", rtl},
                      DirectionCase{"DigitsThenArabic", "123 \u0641\u0627\u0646\u0648\u0633", rtl},
                      DirectionCase{"ArabicDigitsOnly", "\u0661\u0662\u0663", TextDirection::Neutral},
                      DirectionCase{"PunctuationOnly", "+40 !", TextDirection::Neutral},
                      DirectionCase{"LatinThenArabic", "Ali \u0639\u0644\u064a", ltr},
                      DirectionCase{"MalformedBytes", "\xff\xfe", TextDirection::Neutral}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichText, RightToLeftRunsKeepTheirLogicalOrderAndBytes) {
    const std::string arabic = "\u0631\u0645\u0636\u0627\u0646";
    const auto runs = RichText::parse(arabic + "<sprite=0>Bob 7");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], text(arabic.c_str(), rtl));
    EXPECT_EQ(runs[1], sprite(0));
    EXPECT_EQ(runs[2], text("Bob 7", ltr));
    // The first run with a direction decides for the paragraph, even though a left-to-right run
    // follows.
    EXPECT_EQ(RichText::paragraphDirection(runs), rtl);
    // With neutral runs only, the paragraph falls back to left-to-right.
    EXPECT_EQ(RichText::paragraphDirection(RichText::parse("40<sprite=0>")), ltr);
}

TEST(UiTextRuns, FollowTheTextAndTheRichTextFlag) {
    UiText label("40<sprite=0>");
    // Asks for the runs before the text changes, so stale results would show in the checks below.
    EXPECT_EQ(label.runs(), (std::vector<TextRun>{text("40"), sprite(0)}));
    label.setText("\u0623\u062d\u0645\u062f");
    EXPECT_EQ(label.direction(), rtl);
    label.setText("<sprite=0>");
    // With the flag off the same characters are plain text, tag included.
    label.setRichText(false);
    EXPECT_EQ(label.runs(), (std::vector<TextRun>{text("<sprite=0>", ltr)}));
    label.setText("");
    EXPECT_TRUE(label.runs().empty());
}

TEST(RichText, EasternArabicDigitsReplaceOnlyDigitsAndLeaveSpriteTags) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1450", "١٤٥٠"},
        {"320<sprite=0>", "٣٢٠<sprite=0>"},
        {"<sprite=12> +5 ث", "<sprite=12> +٥ ث"},
        {"التقط 2 دروع", "التقط ٢ دروع"},
        {"40%", "٤٠%"},
        {"<sprite=x>9", "<sprite=x>٩"},
        {"", ""},
    };
    // Shared by all rows, so each call has to replace what the row before left in it.
    std::string out;
    for (const auto& c : cases) {
        // The number in a valid sprite tag has to stay Western, or the result could no longer be
        // parsed as a sprite.
        RichText::easternArabicDigits(c.text, out);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(RichText, ATextShowsEasternArabicDigitsOnlyWhenAskedAndNeverInAPlayersName) {
    UiText score("1450");
    EXPECT_EQ(score.shownText(false), "1450");
    EXPECT_EQ(score.shownText(true), "١٤٥٠");
    // Changed after a conversion, so the shown text must be worked out again from the new one.
    score.setText("77");
    EXPECT_EQ(score.shownText(true), "٧٧");
    EXPECT_EQ(score.text(), "77") << "the text itself keeps its Western digits";
    UiText name("Sam99");
    // Turning rich text off also turns the digit conversion off, which is how a name keeps the
    // digits its owner typed.
    name.setRichText(false);
    EXPECT_EQ(name.shownText(true), "Sam99");
}

}  // namespace
