// Starts at random moments, judged on the wire: the main window, the step and
// profile windows, the parameter-set commands and zephanctl's commands on one
// session and one bench, with the poll on its timer. Steps, profiles,
// parameter loads, maintenance orders, mode picks and axis changes come at
// random (a seeded generator), also within a second after a run ends and
// while a handler asks its question. The bench's trace must show no frame cut
// short and no half bit too short; every frame must lie inside a lease, made
// by its holder's thread alone; a start that was refused must write nothing.
//
// zephanctl runs here in process, on the window's session: the bench lives
// inside the process that opens the port and its state file admits one
// process at a time, so a second process would talk to a bench of its own.
#include "ctl/CommandError.h"
#include "ctl/CommandSession.h"
#include "ctl/CtlCommandLine.h"
#include "ctl/OutputFile.h"
#include "link/SpiLink.h"
#include "panel/ParameterSetCommands.h"
#include "panel/UserPrompt.h"
#include "panel/fmMain.h"
#include "paramsets/ParameterSetFile.h"
#include "profiles/ProfileMemory.h"
#include "profiles/fmTestProfile.h"
#include "session/Session.h"
#include "steptest/fmStepResponse.h"
#include "support/RealLinkOnBench.h"
#include "support/ScriptedParameterDialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

namespace zephan::test {
namespace {

// What reached the link library, in order: each transaction with the thread
// that made it, and the leases taken and given back between them.
struct WireEvent {
    enum Kind { Frame, Taken, Released } kind;
    std::thread::id thread;
    int32_t axis = 0;
    int32_t reg = 0;
    char rw = 0; // 'R' or 'W' for a frame
    QString client;
    LeaseKind lease = LeaseKind::Poll;
};

class WireLog final : public SpiLink {
public:
    explicit WireLog(SpiLink& link) : link_(link) {}
    void open() override { link_.open(); }
    void close() override { link_.close(); }
    int32_t read(int32_t axis, int32_t reg) override
    {
        note({WireEvent::Frame, std::this_thread::get_id(), axis, reg, 'R', {}, {}});
        return link_.read(axis, reg);
    }
    void write(int32_t axis, int32_t reg, int32_t value) override
    {
        note({WireEvent::Frame, std::this_thread::get_id(), axis, reg, 'W', {}, {}});
        link_.write(axis, reg, value);
    }
    std::string portOpenError() const override { return link_.portOpenError(); }
    std::string portCloseError() const override { return link_.portCloseError(); }

    void note(const WireEvent& event)
    {
        const std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    std::vector<WireEvent> events() const
    {
        const std::lock_guard lock(mutex_);
        return events_;
    }
    size_t size() const
    {
        const std::lock_guard lock(mutex_);
        return events_.size();
    }

private:
    SpiLink& link_;
    mutable std::mutex mutex_;
    std::vector<WireEvent> events_;
};

// Answers every question with yes; while the first one is open, runs what
// the test gives it, as a message box's event loop would let timers run.
class QuestionPrompt final : public UserPrompt {
public:
    std::function<void()> whileAsking;
    int asked = 0;

    bool askOkCancel(const QString&, const QString&) override { return ask(); }
    bool askYesNo(const QString&, const QString&) override { return ask(); }
    void notify(const QString&, const QString&) override {}

private:
    bool ask()
    {
        ++asked;
        if (whileAsking && !asking_) {
            asking_ = true;
            whileAsking();
            asking_ = false;
        }
        return true;
    }
    bool asking_ = false;
};

class OverlapOnBench : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QObject::connect(&session, &Session::leaseTaken, [this](const QString& client, LeaseKind kind) {
            wire.note({WireEvent::Taken, std::this_thread::get_id(), 0, 0, 0, client, kind});
        });
        QObject::connect(&session, &Session::leaseReleased, [this](const QString& client, LeaseKind kind) {
            wire.note({WireEvent::Released, std::this_thread::get_id(), 0, 0, 0, client, kind});
        });
        QObject::connect(&session, &Session::startRefused, [this] {
            if (!refusedAt.empty()) ++refusedAt.back();
        });
        window = std::make_unique<fmMain>(session, &prompt);
        step = std::make_unique<fmStepResponse>(session);
        profile = std::make_unique<fmTestProfile>(session, memory);
        step->findChild<QLineEdit*>("EditFieldStepSize")->setText("300");
        step->findChild<QLineEdit*>("EditFiledtNumberOfSamples")->setText("150");
        profile->findChild<QLineEdit*>("EditFieldNumberOfCycles")->setText("4");
        ASSERT_TRUE(waitUntil([&] { return !session.reloadPending(); }, 5000)) << "the panel never loaded axis 4";
        // A file to load: the drive's set with other gains.
        dialogs.fileToSave = folder.filePath("axis4.json");
        parameterSets.saveParameters();
        std::optional<ParameterSet> set = loadParameterFile(dialogs.fileToSave).set;
        ASSERT_TRUE(set) << dialogs.last().text.toStdString();
        set->values[0] = 120;
        set->values[2] = 20;
        ASSERT_FALSE(saveParameterFile(folder.filePath("load.json"), *set));
        dialogs.fileToOpen = folder.filePath("load.json");
        dialogs.agreeToWrite = true;
        dialogs.differentModelAnswer = true;
        dialogs.axes = AxisPair{4, 1};
    }

    template <typename Done>
    static bool waitUntil(Done done, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    // One zephanctl command on the window's session, as the program runs it;
    // false when it failed (such as a busy link).
    bool runCtl(const std::vector<std::string>& args)
    {
        const ctl::CtlInvocation invocation = ctl::parseCtlCommandLine(args);
        EXPECT_TRUE(invocation.command) << invocation.error;
        if (!invocation.command) return false;
        ctl::CommandSession commandSession(session);
        ctl::Report report = ctl::commandReport(QString::fromLatin1(invocation.command->name));
        ctl::OutputFiles outputs;
        ctl::CommandRun run{invocation.args, *invocation.commandOptions, commandSession, report, outputs};
        try {
            invocation.command->run(run);
            return true;
        } catch (const ctl::CommandError&) {
            return false;
        }
    }

    void click(QWidget* owner, const char* name)
    {
        QMetaObject::invokeMethod(owner->findChild<QPushButton*>(QString::fromLatin1(name)), "click");
    }
    void pick(const char* selector, int entry)
    {
        window->findChild<QComboBox*>(QString::fromLatin1(selector))->setCurrentIndex(entry);
    }

    struct Action {
        const char* name;
        std::function<void()> act;
    };
    // The starts, each as a person or a script would make it.
    std::vector<Action> starts()
    {
        return {
            {"step", [this] { click(step.get(), "btRunStep"); }},
            {"profile", [this] { click(profile.get(), "btRectangular"); }},
            {"parameter load", [this] { parameterSets.loadParameters(); }},
            {"parameter copy", [this] { parameterSets.copyToAxis(); }},
            {"Reset Encoder", [this] { click(window.get(), "btResetEncoder"); }},
            {"Reset Errors", [this] { click(window.get(), "btResetErrors"); }},
            {"Save EEPROM", [this] { click(window.get(), "btSaveEE"); }},
            {"Reset Drive", [this] { click(window.get(), "btResetDrive"); }},
            {"Restore Defaults", [this] { click(window.get(), "btRestoreDefaults"); }},
            {"zephanctl get",
             [this] {
                 runCtl({"get", "4", "kp", "ki"});
             }},
            {"zephanctl set",
             [this] {
                 runCtl({"set", "4", "kd", "7"});
             }},
            {"zephanctl params load",
             [this] {
                 runCtl({"params", "load", "4", folder.filePath("load.json").toStdString(), "--yes"});
             }},
            {"zephanctl step",
             [this] {
                 runCtl({"step", "4", "--size", "150", "--samples", "60"});
             }},
        };
    }
    // Besides the starts: what changes the panel's drive or axis.
    std::vector<Action> changes()
    {
        return {
            {"mode pick", [this] { pick("PopupMenuMode", int(rng() % 4)); }},
            {"loop time pick", [this] { pick("PopupMenuServoLoopTime", 3 + int(rng() % 3)); }},
            {"interpolation pick", [this] { pick("PopupMenuSPIinterpol", int(rng() % 3)); }},
            {"axis 1", [this] { window->findChild<QRadioButton*>("OptionAxis1")->click(); }},
            {"axis 4", [this] { window->findChild<QRadioButton*>("OptionAxis4")->click(); }},
            {"step stop", [this] { step->stopSampling(); }},
            {"profile STOP", [this] { click(profile.get(), "btStopProfile"); }},
        };
    }

    // Runs `action`; a start refused must put nothing on the wire from this
    // thread (a run holding the link goes on from its own).
    void attempt(const Action& action)
    {
        const size_t from = wire.size();
        refusedAt.push_back(0); // a start tried inside another's question counts for itself
        action.act();
        const bool refused = refusedAt.back() > 0;
        refusedAt.pop_back();
        if (!refused) return;
        ++refusedStarts;
        const std::vector<WireEvent> events = wire.events();
        for (size_t i = from; i < events.size(); ++i)
            if (events[i].kind == WireEvent::Frame && events[i].thread == mainThread)
                ADD_FAILURE() << "refused " << action.name << " put " << events[i].rw << ' ' << events[i].reg
                              << " on the wire";
    }

    QTemporaryDir folder;
    RealLinkOnBench bench;
    WireLog wire{bench.link};
    Session session{wire};
    QuestionPrompt prompt;
    ProfileMemory memory;
    std::unique_ptr<fmMain> window;
    std::unique_ptr<fmStepResponse> step;
    std::unique_ptr<fmTestProfile> profile;
    ScriptedParameterDialogs dialogs;
    ParameterSetCommands parameterSets{session, dialogs};
    const std::thread::id mainThread = std::this_thread::get_id();
    std::mt19937 rng;
    std::vector<int> refusedAt; // refusals per start under way, innermost last
    int refusedStarts = 0;
};

TEST_P(OverlapOnBench, StartsAtRandomMomentsNeverShareTheWire)
{
    // A fixed seed a round: its choices are the same in every run, their
    // moments depend on the machine's timing.
    rng.seed(GetParam());
    const std::vector<Action> startList = starts(), changeList = changes();
    auto anyStart = [&] { return startList[rng() % startList.size()]; };

    QEventLoop loop; // also the context of what follows: nothing of it outlives this round
    QTimer actions;
    actions.setSingleShot(true);

    // While a handler asks its question, its event loop runs for a while (the
    // poll's ticks fall in it) and one or two starts try to get in: the link
    // stays the handler's and nothing reaches the wire. The question is
    // modal: the panel's controls wait (the round's own timer pauses). A
    // question asked before any lease, such as about unsaved changes, has
    // nothing to guard.
    int questionsTried = 0;
    prompt.whileAsking = [&] {
        if (!session.leased() || session.running()) return;
        const size_t from = wire.size();
        const bool roundWaiting = actions.isActive();
        actions.stop();
        waitUntil([] { return false; }, int(rng() % 60));
        for (int i = 0, n = 1 + int(rng() % 2); i < n; ++i) attempt(anyStart());
        if (roundWaiting) actions.start(int(rng() % 150));
        ++questionsTried;
        EXPECT_EQ(wire.size(), from) << "a frame inside a handler's question";
    };
    // Within a second after a run ends, another start.
    int afterRuns = 0;
    QObject::connect(&session, &Session::runningChanged, &loop, [&](bool running) {
        if (running) return;
        QTimer::singleShot(int(rng() % 1000), &loop, [&] {
            ++afterRuns;
            attempt(anyStart());
        });
    });

    int done = 0;
    constexpr int Actions = 120;
    QObject::connect(&actions, &QTimer::timeout, &loop, [&] {
        const bool change = rng() % 3 == 0;
        attempt(change ? changeList[rng() % changeList.size()] : anyStart());
        if (++done == Actions) return loop.quit();
        actions.start(int(rng() % 150));
    });
    actions.start(0);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    prompt.whileAsking = nullptr;
    step->stopSampling();
    click(profile.get(), "btStopProfile");
    ASSERT_TRUE(waitUntil([&] { return !session.running(); }, 10000));
    window->close();
    EXPECT_EQ(done, Actions) << "the round did not finish in time";
    EXPECT_GT(refusedStarts, 10) << "the starts hardly ever met a busy link";
    EXPECT_GT(questionsTried, 0) << "no handler asked while holding the link";
    EXPECT_GT(afterRuns, 0);
    EXPECT_EQ(session.refusedTransactions(), 0);
    std::cout << Actions << " actions, " << refusedStarts << " refused starts, " << questionsTried
              << " questions tried, " << afterRuns << " starts after a run" << std::endl;

    // Every frame on the wire: inside a lease, from the thread that holds it
    // (a run's lease: its worker once it has taken over).
    const std::vector<WireEvent> events = wire.events();
    std::vector<const WireEvent*> frames;
    const WireEvent* lease = nullptr;
    std::thread::id worker; // none yet
    for (const WireEvent& e : events) {
        if (e.kind == WireEvent::Taken) {
            EXPECT_EQ(lease, nullptr) << e.client.toStdString() << " took the link from "
                                      << lease->client.toStdString();
            lease = &e;
            worker = {};
            continue;
        }
        if (e.kind == WireEvent::Released) {
            lease = nullptr;
            continue;
        }
        frames.push_back(&e);
        const size_t at = frames.size() - 1;
        if (!lease) {
            ADD_FAILURE() << "frame " << at << " (" << e.rw << ' ' << e.reg << ") outside any lease";
            continue;
        }
        const std::string holder = lease->client.toStdString();
        if (e.thread != mainThread) {
            EXPECT_EQ(lease->lease, LeaseKind::Run) << "frame " << at << " of a worker under " << holder;
            EXPECT_TRUE(worker == std::thread::id() || worker == e.thread)
                << "frame " << at << ": a second worker in " << holder;
            worker = e.thread;
        } else {
            EXPECT_EQ(worker, std::thread::id())
                << "frame " << at << ": the window's thread inside " << holder << " after its worker took over";
        }
    }

    // The wire as the drive saw it: the same frames, none cut short or garbled.
    const std::vector<TraceEntry> trace = bench.trace();
    std::vector<const TraceEntry*> traced;
    for (const TraceEntry& t : trace) {
        EXPECT_NE(t.kind, 'X') << "a frame cut short at " << t.us << " us";
        if (t.kind == 'H') {
            EXPECT_EQ(healthCounter(t, "short-half-periods"), 0) << "axis " << t.axis;
        }
        if (t.kind == 'R' || t.kind == 'W' || t.kind == 'S') traced.push_back(&t);
    }
    ASSERT_EQ(traced.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        // A read of the status register goes out as a status frame.
        ASSERT_EQ(traced[i]->kind == 'S' ? 'R' : traced[i]->kind, frames[i]->rw) << "frame " << i;
        ASSERT_EQ(traced[i]->reg, frames[i]->reg) << "frame " << i;
        ASSERT_EQ(traced[i]->axis, frames[i]->axis) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, OverlapOnBench, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<unsigned>& seed) {
                             return "seed" + std::to_string(seed.param);
                         });

} // namespace
} // namespace zephan::test
