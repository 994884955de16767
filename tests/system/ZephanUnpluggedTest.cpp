// The real program, its poll on its own timer, with the drive unplugged in
// the middle of a tick for three seconds: it carries on, polls the
// empty axis, identifies the drive again when it answers and goes back to
// its live ticks, writing nothing at all.
#include "drive/DriveRegisterMap.h"
#include "support/ZephanProcess.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zephan::test {
namespace {

TEST(ZephanUnplugged, TheProgramFindsTheDriveAgainByItself)
{
    ZephanProcess zephan("unplug4=30f:3000ms");
    ASSERT_TRUE(zephan.started());

    // Back, reloaded (23 frames) and two live ticks (11 frames each) on.
    const auto recovered = [&] {
        const auto trace = zephan.trace();
        const size_t back =
            findInTrace(trace, [](const TraceEntry& t) { return t.kind == 'F' && t.what == "plugged-in"; });
        return back < trace.size() && trace.size() - back > 23 + 2 * 11;
    };
    const bool done = QTest::qWaitFor(recovered, 60000);
    ASSERT_TRUE(zephan.stop());
    ASSERT_TRUE(done) << "the drive was not found again";

    const auto trace = zephan.trace();
    const size_t out = findInTrace(trace, [](const TraceEntry& t) { return t.kind == 'F' && t.what == "unplugged"; });
    const size_t back = findInTrace(trace, [](const TraceEntry& t) { return t.kind == 'F' && t.what == "plugged-in"; });
    ASSERT_EQ(out, 30u) << "after the seventh frame of the second tick";
    ASSERT_LT(out, back);
    size_t emptyTicks = 0;
    for (size_t i = out + 5; i < back; ++i) { // the rest of the cut tick, then ticks of the model alone
        EXPECT_EQ(trace[i].kind, 'R');
        EXPECT_EQ(trace[i].reg, RegModel);
        EXPECT_EQ(trace[i].value, -1);
        ++emptyTicks;
    }
    EXPECT_GE(emptyTicks, 1u);
    // Found again: the model, the reload from the revision on, then live ticks.
    ASSERT_GT(trace.size(), back + 3);
    EXPECT_EQ(trace[back + 1].reg, RegModel);
    EXPECT_EQ(trace[back + 1].value, 6301);
    EXPECT_EQ(trace[back + 2].reg, RegRevision);
    for (const TraceEntry& t : trace) EXPECT_NE(t.kind, 'W') << "register " << t.reg;
}

} // namespace
} // namespace zephan::test
