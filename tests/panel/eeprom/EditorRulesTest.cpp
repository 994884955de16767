// The editor rules without any widget, over in-memory controls that write
// through a session (never opened) over a recording link.
#include "EditorCases.h"
#include "FakeDrive.h"
#include "MemoryRow.h"
#include "session/Session.h"

#include <gtest/gtest.h>

namespace zephan::test {
namespace {

// Reduces the recorded writes to their values, in order. A write to another register fails the
// test but is still listed, so the caller's comparison shows the whole sequence.
std::vector<int32_t> valuesWritten(const FrameLink& link, int32_t reg)
{
    std::vector<int32_t> values;
    for (const auto& w : link.writes) {
        EXPECT_EQ(w.reg, reg) << "a row wrote another row's register";
        values.push_back(w.value);
    }
    return values;
}

class PlainEditorRules : public ::testing::TestWithParam<TypedTextCase> {};

TEST_P(PlainEditorRules, TextShowsAndWritesWhatTheRulesSay)
{
    const TypedTextCase& c = GetParam();
    FrameLink link;
    Session session(link);
    // The session's context says which axis the writes go to; the loop at the end checks that they
    // carry this one.
    session.context().CurrentAxis = 3;
    MemoryRow row(parameterRow(c.reg), session);

    session.requestReload(); // the bar is loaded, not written
    row.setBarValue(c.barBefore);
    session.reloadDone();
    // Makes sure that loading the bar wrote nothing, as such a write would be mistaken for one
    // caused by the edit.
    ASSERT_TRUE(link.writes.empty());

    row.edit(c.text);

    EXPECT_EQ(row.text(), c.textAfter);
    EXPECT_EQ(valuesWritten(link, c.reg), c.writes);
    // A text without a number leaves the bar where it was loaded; otherwise bar and last write
    // agree. For example, "1e400" in Kd moves the bar from 1 to 32767.
    EXPECT_EQ(row.barValue(), c.writes.empty() ? c.barBefore : c.writes.back());
    for (int32_t axis : link.axes) EXPECT_EQ(axis, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainEditorRules, ::testing::ValuesIn(typedTextCases()));

TEST(PlainEditorRulesTyping, EveryKeystrokeThatChangesTheValueWrites)
{
    FrameLink link;
    Session session(link);
    MemoryRow kp(parameterRow(RegKp), session);

    kp.edit("2"); // typed over the selected "0"
    // Appends one character at a time to the "2" already there, so the rules see "25" and then
    // "250", and each is a new value to write.
    kp.typeKeys("50");
    EXPECT_EQ(valuesWritten(link, RegKp), (std::vector<int32_t>{2, 25, 250}));
    EXPECT_EQ(kp.text(), "250");

    link.forget();
    kp.typeKeys(".3"); // 250. then 250.3: the value stays 250
    EXPECT_TRUE(link.writes.empty());
    EXPECT_EQ(kp.text(), "250.3");
}

TEST(PlainEditorRulesTyping, NothingIsWrittenWhileAReloadIsPending)
{
    FrameLink link;
    Session session(link);
    session.requestReload();
    MemoryRow ki(parameterRow(RegKi), session);

    // The row follows along from 120 to 125, and then "-5" is raised to 0. The rules work as usual
    // and only the link stays untouched.
    ki.edit("120");
    ki.setBarValue(125);
    ki.edit("-5");

    EXPECT_TRUE(link.log.empty());
    EXPECT_EQ(ki.text(), "0");
    EXPECT_EQ(ki.barValue(), 0);
}

TEST(PlainEditorRulesVerdict, BarValueIsAlwaysWithinTheRange)
{
    // A verdict holds the text to put in place of the typed one, or none if it may stand, and the
    // bar value.
    struct Case {
        const char* text;
        int32_t max;
        std::optional<TextVerdict> verdict; // none: no value, the text waits
    };
    // "14.5" may stand and counts as 14, the even neighbour. "15.0001" would round to 15 but lies
    // above the maximum, so its text is replaced. "1e309" is too large for a double and is cut to
    // 255, while the word "inf" is no number at all.
    const Case cases[] = {
        {"0", 15, TextVerdict{std::nullopt, 0}},
        {"abc", 15, std::nullopt},
        {"", 15, std::nullopt},
        {"-", 15, std::nullopt},
        {"-3", 15, TextVerdict{"0", 0}},
        {"0.5", 15, TextVerdict{"0", 0}},
        {"1", 15, TextVerdict{std::nullopt, 1}},
        {"14.5", 15, TextVerdict{std::nullopt, 14}},
        {"15", 15, TextVerdict{std::nullopt, 15}},
        {"15.0001", 15, TextVerdict{"15", 15}},
        {"inf", 255, std::nullopt},
        {"1e309", 255, TextVerdict{"255", 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(judgeEditorText(c.text, c.max), c.verdict) << c.text;
}

} // namespace
} // namespace zephan::test
