// How long the window thread goes unserved while the step response window
// takes its largest run: the real main window over libKelvaSPI.so on the
// virtual bench (KELVAPORT=sim unless set; offscreen unless a platform is
// named), the step window opened by its button, "Run Step" with 30001
// samples. A 1 ms timer on the window thread notes the gaps between its
// ticks from the click until the run's record is in the workbench, and
// 300 ms after (the plot's redraw of the new run). Goal: the worst gap under
// 50 ms.
//
// Usage: bench_step_latency [runs]   (default 3; auto reverse goes back and forth)
#include "link/KelvaSpiLibrary.h"
#include "panel/fmMain.h"
#include "session/Session.h"
#include "steptest/StepRunRules.h"
#include "steptest/StepWorkbench.h"
#include "steptest/fmStepResponse.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zephan;

namespace {

constexpr int SettleAfterRunMs = 300;
constexpr double GoalMs = 50.0;

[[noreturn]] void missing(const std::string& what)
{
    std::fprintf(stderr, "bench_step_latency: %s\n", what.c_str());
    std::exit(1);
}

template <typename T>
T* child(QWidget* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    if (!found) missing("no control " + name.toStdString());
    return found;
}

QPushButton* buttonWithText(QWidget* parent, const QString& text)
{
    for (QPushButton* b : parent->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    missing("no button " + text.toStdString());
}

struct Gaps {
    std::vector<double> ms; // in tick order
    double endedAtMs = 0;   // from the start: the record's arrival, or the idle time
    size_t arrivalTick = 0; // the first tick that saw the record
    double worstEndedAtMs = 0;

    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double worstFromArrival() const
    {
        return arrivalTick < ms.size() ? *std::max_element(ms.begin() + long(arrivalTick), ms.end()) : 0;
    }
    double percentile(int p) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() * size_t(p) / 100];
    }
};

// The gaps the 1 ms timer sees from start() until done() holds (checked on
// every tick), and SettleAfterRunMs after. A plain event loop waits: a test
// wait would sleep between its looks.
template <typename Start, typename Done>
Gaps watch(Start start, Done done)
{
    Gaps gaps;
    QEventLoop loop;
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    qint64 last = 0;
    double worst = 0;
    bool ended = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double gap = double(now - last) / 1e6;
        if (gap > worst) {
            worst = gap;
            gaps.worstEndedAtMs = double(now) / 1e6;
        }
        gaps.ms.push_back(gap);
        last = now;
        if (!ended && done(double(now) / 1e6)) {
            ended = true;
            gaps.endedAtMs = double(now) / 1e6;
            gaps.arrivalTick = gaps.ms.size() - 1;
            QTimer::singleShot(SettleAfterRunMs, &loop, &QEventLoop::quit);
        }
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    clock.start();
    tick.start();
    start();
    loop.exec();
    if (!ended) missing("the run did not end within two minutes");
    return gaps;
}

void print(const char* what, const Gaps& gaps)
{
    std::printf("%s: %.0f ms; %zu ticks of 1 ms, median gap %.2f ms, 99th percentile %.2f ms, worst %.2f ms "
                "(ended %.0f ms from the start), worst from the record's arrival on %.2f ms\n",
                what, gaps.endedAtMs, gaps.ms.size(), gaps.percentile(50), gaps.percentile(99), gaps.worst(),
                gaps.worstEndedAtMs, gaps.worstFromArrival());
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    setenv("KELVAPORT", "sim", 0);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    KelvaSpiLibrary link(missing);
    Session session(link);
    fmMain main(session);
    main.show();
    if (!QTest::qWaitFor([&] { return session.context().DriveModel != 0 && !session.reloadPending(); }, 10000))
        missing("no drive identified on the start axis");
    QTest::mouseClick(buttonWithText(&main, "Run Step Resp."), Qt::LeftButton);
    fmStepResponse* window = main.stepResponseWindow();
    if (!window) missing("the step response window did not open");
    child<QLineEdit>(window, "EditFiledtNumberOfSamples")->setText(QString::number(MaxSampleCount));

    QPushButton* runStep = child<QPushButton>(window, "btRunStep");
    double worst = 0;
    double firstRunMs = 0;
    for (int r = 0; r < runs; ++r) {
        const size_t before = window->workbench()->runs().runs().size();
        const Gaps gaps =
            watch([&] { QTest::mouseClick(runStep, Qt::LeftButton); },
                  [&](double) { return !session.leased() && window->workbench()->runs().runs().size() > before; });
        const std::string what = "axis " + std::to_string(session.axis()) + ", run " + std::to_string(r + 1) + " of " +
                                 std::to_string(MaxSampleCount) + " samples, click to record";
        print(what.c_str(), gaps);
        worst = std::max(worst, gaps.worst());
        if (r == 0) firstRunMs = gaps.endedAtMs;
    }
    // The machine's own stalls: the same window idle (its poll running) as
    // long as the first run.
    print("idle window, as long", watch([] {}, [&](double ms) { return ms >= firstRunMs; }));
    std::printf("worst gap over %d runs: %.2f ms = %.2f of the goal of %.0f ms\n", runs, worst, worst / GoalMs, GoalMs);
    session.close();
    return worst < GoalMs ? 0 : 2;
}
