// Visual runs of the text renderer: sprite tags, bidi order and the font split, checked on
// mixed Arabic, Latin and icon lines.
#include "app/text/TextRuns.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A compact picture of the runs: text runs as "<text>" with "r" when right to left and "a"
// when in the Arabic font, sprites as "#N".
std::string describe(const std::vector<app::TextRun>& runs) {
    std::string out;
    for (const auto& run : runs) {
        if (!out.empty()) out += " | ";
        if (run.sprite >= 0) {
            out += "#" + std::to_string(run.sprite);
            continue;
        }
        out += "<" + run.text + ">";
        if (run.rightToLeft) out += "r";
        if (run.arabic) out += "a";
    }
    return out;
}

struct Case {
    const char* line;
    const char* expected;
};

TEST(TextRuns, OrdersRunsVisuallyFromLeftToRight) {
    const Case cases[] = {
        {"Score 120", "<Score 120>"},
        {"<sprite=0> 250", "#0 | < 250>"},
        {"coins <sprite=0><sprite=12>", "<coins > | #0 | #12"},
        // An Arabic paragraph: the first word logically is the rightmost run.
        {"رمضان كريم", "<رمضان كريم>ra"},
        {"<sprite=1> رمضان كريم <sprite=3>", "#3 | < رمضان كريم >ra | #1"},
        // Latin inside Arabic keeps its own order and font; the Arabic around it swaps sides
        // (the space after the Latin word stays in the Latin font).
        {"مرحبا Ali صديقي", "<صديقي>ra | < >r | <Ali> | <مرحبا >ra"},
        // Arabic inside a Latin line stays where it is, shaped right to left.
        {"Hello مرحبا!", "<Hello > | <مرحبا>ra | <!>a"},
        // European digits after Arabic run left to right but stay in the Arabic font.
        {"نقاط 42", "<42>a | <نقاط >ra"},
        // A cut Arabic name ends, on its left, in the ellipsis, which only the Latin font has;
        // so do emoji, wherever they stand.
        {"سلطان…", "<…>r | <سلطان>ra"},
        {"نور 🌙 Lantern", "<Lantern> | < >ra | <🌙>r | <نور >ra"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(app::visualRuns(c.line)), c.expected) << c.line;
}

TEST(TextRuns, MixedTextsOfTheArabicInterfaceComeOutInReadingOrderFromTheRight) {
    const Case cases[] = {
        // A Latin nickname in an Arabic sentence, at its start, its end and alone.
        {"أحسنت يا Sam!", "<!>r | <Sam> | <أحسنت يا >ra"},
        {"Sam فاز", "<Sam > | <فاز>ra"},
        {"مرحبا Sam", "<Sam> | <مرحبا >ra"},
        // A number and a sprite tag inside Arabic words: the icon stays after the number.
        {"اجمع 50 <sprite=0> اليوم", "< اليوم>ra | #0 | < >ra | <50>a | <اجمع >ra"},
        {"لا تكفي <sprite=1>", "#1 | <لا تكفي >ra"},
        {"+5 ث", "< ث>ra | <5>a | <+>r"},
        // After Arabic letters a number is an Arabic one, and its percent reads after it: on its left.
        {"القوة 40%", "<%>r | <40>a | <القوة >ra"},
        // Punctuation at either end stays at the end it is written at, read from the right:
        // after a Latin name it goes with the name's font.
        {"هل تكمل؟", "<هل تكمل؟>ra"},
        {"!رمضان كريم", "<!رمضان كريم>ra"},
        {"«ليالي رمضان»", "<«ليالي رمضان»>ra"},
        {"جارٍ التحميل…", "<…>r | <جارٍ التحميل>ra"},
        // Eastern Arabic digits run left to right in the Arabic font, wherever they stand.
        {"النتيجة ١٤٥٠", "<١٤٥٠>a | <النتيجة >ra"},
        {"١٢٠", "<١٢٠>a"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(app::visualRuns(c.line)), c.expected) << c.line;

    // A line without letters (a balance, a figure with its sign) reads from the right in the
    // right-to-left interface: the coin left of the number, the sign right of it.
    const Case interfaceCases[] = {
        {"320<sprite=0>", "#0 | <320>"},
        {"+50", "<50> | <+>r"},
        {"40%", "<40%>"},
        {"Sam", "<Sam>"},
        {"<sprite=0> اجمع", "< اجمع>ra | #0"},
    };
    for (const auto& c : interfaceCases)
        EXPECT_EQ(describe(app::visualRuns(c.line, true, true)), c.expected) << c.line;
    EXPECT_EQ(describe(app::visualRuns("320<sprite=0>")), "<320> | #0") << "left to right elsewhere";
}

TEST(TextRuns, KeepsMalformedTagsAsText) {
    const Case cases[] = {
        {"<sprite=x> a", "<<sprite=x> a>"},
        {"<sprite=3", "<<sprite=3>"},
        {"<sprite=-1>", "<<sprite=-1>>"},
        {"a <sprite=> b", "<a <sprite=> b>"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(app::visualRuns(c.line)), c.expected) << c.line;
    // A name a player typed never turns into an icon.
    EXPECT_EQ(describe(app::visualRuns("Ali<sprite=0>", false)), "<Ali<sprite=0>>");
}

}  // namespace
