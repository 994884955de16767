// step and profile say which scheduling their run's worker had: real-time
// where the system allows it, else normal and why.
#include "CtlBench.h"

#include <QJsonObject>

namespace zephan::test {
namespace {

using RunScheduling = Zephanctl;

// Runs one step and one profile and reads the scheduling object in their JSON. One test has
// real-time refused and expects the runs to succeed and give the reason; the other needs a system
// that allows it, and skips where a first run reports otherwise. Both loop over this list, so a
// command added here is held to both.
const QStringList RunCommands[] = {{"step", "4", "--size", "200", "--samples", "50"},
                                   {"profile", "4", "rect", "--cycles", "10", "--no-record"}};

// Without a "scheduling" object this gives an empty one, whose missing values equal neither true,
// false nor 0, so the comparisons in the tests fail.
QJsonObject schedulingOf(const CtlResult& r) { return r.json()["scheduling"].toObject(); }

TEST_F(RunScheduling, ARunRefusedRealTimeSaysSoAndStillRuns)
{
    for (const QStringList& args : RunCommands) {
        const std::string what = args.join(' ').toStdString();
        const CtlResult json = run({}, QStringList{"--json"} + args, Realtime::Refused);
        EXPECT_EQ(json.status, 0) << what << ": " << json.err.toStdString();
        const QJsonObject s = schedulingOf(json);
        EXPECT_EQ(s["real_time"], false) << what;
        EXPECT_EQ(s["priority"], 0) << what;
        EXPECT_EQ(s["why_not"], "real-time not allowed: RLIMIT_RTPRIO is 0 and no CAP_SYS_NICE") << what;
        // The same run again without --json, since the text report words the outcome its own way;
        // only the start of the reason is matched.
        const CtlResult text = run({}, args, Realtime::Refused);
        EXPECT_TRUE(text.out.contains("normal (real-time not allowed")) << what << ":\n" << text.out.toStdString();
    }
}

TEST_F(RunScheduling, ARunAllowedRealTimeSaysSo)
{
    const CtlResult probe = run({}, QStringList{"--json"} + RunCommands[0]);
    const QJsonObject first = schedulingOf(probe);
    if (!first["real_time"].toBool())
        GTEST_SKIP() << "real-time not allowed here: " << first["why_not"].toString().toStdString();
    for (const QStringList& args : RunCommands) {
        const CtlResult r = run({}, QStringList{"--json"} + args);
        const QJsonObject s = schedulingOf(r);
        EXPECT_EQ(s["real_time"], true) << args.join(' ').toStdString();
        // A missing priority reads as 0 and fails too; Linux real-time priorities start at 1.
        EXPECT_GE(s["priority"].toInt(), 1);
    }
}

} // namespace
} // namespace zephan::test
