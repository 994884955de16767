// zephanctl's step and profile under the bench's faults: the warnings in its
// JSON, status 1 when the figures cannot be trusted, and no write beyond the
// run's own orders.
#include "CtlBench.h"
#include "drive/DriveRegisterMap.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <set>

namespace zephan::test {
namespace {

using RunWarningsCtl = Zephanctl;

// Runs step and profile once sound and once under each fault, and checks the exit status, the
// kinds of warning, the error text and the exact writes of the run. Each case starts from a fresh
// state file, arms the trip if asked, notes how many writes there are so far, then runs its
// command and compares only the writes after that mark. The kinds are gathered as a set, so a
// repeated warning counts once, and a missing "warnings" gives an empty set just as an empty array
// does.
std::set<QString> kindsIn(const QJsonObject& o)
{
    std::set<QString> kinds;
    for (const QJsonValue& w : o["warnings"].toArray()) kinds.insert(w.toObject()["kind"].toString());
    return kinds;
}

TEST_F(RunWarningsCtl, StepAndProfileReportTheFaultsAndFailOnUntrustedFigures)
{
    const QString state = QStringLiteral("state=") + statePath();
    struct Case {
        const char* name;
        QString faults; // bench options besides the state
        bool trip;      // the following error trip armed at a small threshold first
        QStringList command;
        const char* kind; // a warning that must be there; none: no untrusted one
        int status;
        std::vector<Write> runWrites;
    };
    // One write of 0 to each peak error register, then one move of 10 for each of the 200 cycles:
    // 202 writes in this order. The faulted profiles expect the same list as the sound one, so a
    // dropped, repeated or extra write fails the case.
    std::vector<Write> profileWrites{{RegPeakErrorCW, 0}, {RegPeakErrorCCW, 0}};
    profileWrites.insert(profileWrites.end(), 200, Write{RegMove, 10});
    const QStringList step{"step", "4", "--size", "1000", "--samples", "1000"};
    const QStringList profile{"profile", "4", "rect", "--cycles", "200", "--steps", "10"};
    const Case cases[] = {
        {"step, sound", "", false, step, nullptr, 0, {{RegMove, 1000}}},
        {"step, unplugged", "unplug4=200f", false, step, "drive_lost", 1, {{RegMove, 1000}}},
        {"step, garbled", "garble4=200f:5000f", false, step, "garbled", 1, {{RegMove, 1000}}},
        {"step, reset itself", "reset4=50f", false, step, "drive_reset", 1, {{RegMove, 1000}}},
        {"step, tripped", "", true, step, "tripped", 1, {{RegMove, 1000}}},
        {"profile, sound", "", false, profile, nullptr, 0, profileWrites},
        {"profile, unplugged", "unplug4=100f:300ms", false, profile, "drive_lost", 1, profileWrites},
        {"profile, reset itself", "reset4=100f", false, profile, "drive_reset", 1, profileWrites},
        {"profile, garbled for a while", "garble4=100f:60ms", false, profile, "garbled", 1, profileWrites},
        {"profile, tripped", "", true, profile, "tripped", 1, profileWrites},
    };
    for (const Case& c : cases) {
        // Settings outlive a run in the state file; without this, the trip armed for "step,
        // tripped" would still be armed in the profile cases after it.
        QFile::remove(statePath());
        if (c.trip) {
            // The trip bit is added to the factory value, so the other config bits stay as they
            // were. Both sets run without the case's faults.
            ASSERT_EQ(run(state,
                          {"set", "4", "config", QString::number(factoryDefault(RegConfig) | ConfigFollowingErrorTrip)})
                          .status,
                      0);
            ASSERT_EQ(run(state, {"set", "4", "FollowingErrorTrip", "5"}).status, 0);
        }
        // Taken after the trip is armed, so those two sets don't count as the run's writes.
        const size_t before = writes().size();
        // The faults follow the state after a comma, as in "state=<path>,unplug4=200f"; a sound
        // case gets no trailing comma.
        const CtlResult r = run(c.faults.isEmpty() ? state : state + ',' + c.faults, QStringList{"--json"} + c.command);
        const QJsonObject o = r.json();
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out.toStdString() << r.err.toStdString();
        // Checked apart from the kinds, which can't tell a missing array from an empty one.
        EXPECT_TRUE(o["warnings"].isArray()) << c.name << ": " << r.out.toStdString();
        const std::set<QString> kinds = kindsIn(o);
        if (c.kind) {
            EXPECT_TRUE(kinds.count(c.kind)) << c.name << ": " << r.out.toStdString();
            EXPECT_FALSE(o["ok"].toBool()) << c.name;
            EXPECT_TRUE(o["error"].toString().startsWith("the run's figures cannot be trusted")) << c.name;
            if (c.command.front() == "step") {
                // A step that can't be trusted must give null for its metrics, not numbers that a
                // reader could take as good.
                for (const QJsonValue& v : o["metrics"].toObject()) EXPECT_TRUE(v.isNull()) << c.name;
            }
        } else {
            // A sound run may still carry other warnings; only these four kinds go with status 1
            // here.
            for (const char* untrusted : {"drive_lost", "garbled", "drive_reset", "tripped"})
                EXPECT_FALSE(kinds.count(untrusted)) << c.name << ": " << r.out.toStdString();
        }
        const std::vector<Write> all = writes();
        EXPECT_EQ(std::vector<Write>(all.begin() + std::ptrdiff_t(before), all.end()), c.runWrites) << c.name;
    }
}

} // namespace
} // namespace zephan::test
