// The window thread's worst event-loop latency while the test profile window
// streams a run on the virtual bench: a 1 ms timer on the window thread
// records the gaps between its ticks, at the fastest effective loops the
// link can feed and at the factory timing. Each setting runs twice, with
// "Record following error" off and on, so the underruns the bench counts
// show whether the recording caused any.
//
//   bench_profile_latency [ms per setting, default 3000]
#include "StreamOnBench.h"
#include "drive/DriveRegisterMap.h"
#include "profiles/ProfileMemory.h"
#include "profiles/fmTestProfile.h"
#include "session/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace zephan;
using namespace zephan::bench;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int measureMs = argc > 1 ? std::max(200, std::atoi(argv[1])) : 3000;
    QTemporaryDir dir;
    std::printf("%-10s %-10s %10s %-9s %12s %12s %9s\n", "servo loop", "interpol", "eff. loop", "recording",
                "gap max ms", "gap mean ms", "underrun");
    // (loop code, interpolation code): 125 us x 1, 125 us x 4, 250 us x 2, 1 ms x 4.
    const std::pair<int, int> settings[] = {{0, 0}, {0, 2}, {1, 1}, {3, 2}};
    for (const auto& [loop, points] : settings)
        for (const bool record : {false, true}) {
            StreamOnBench bench(loop, points, 0, dir.path(), record ? "recorded" : "alone");
            Session session(bench.link());
            session.context().CurrentAxis = Axis;
            {
                const Lease poll = session.acquire("poll", LeaseKind::Poll); // as the main window's poll finds it
                session.context().DriveModel = poll.link().read(Axis, RegModel);
            }
            session.context().LoopPeriodTicks = LoopPeriodTicks(loop);
            session.context().InterpolPoints = InterpolPoints(points);
            ProfileMemory memory;
            fmTestProfile window(session, memory);
            window.show();
            window.findChild<QLineEdit*>("EditFieldNumberOfCycles")->setText("1000000");
            window.findChild<QCheckBox*>("CheckBoxRecordError")->setChecked(record);

            double last = nowMs(), maxGap = 0, sum = 0;
            long gaps = 0;
            QTimer probe;
            probe.setTimerType(Qt::PreciseTimer);
            probe.setInterval(1);
            QObject::connect(&probe, &QTimer::timeout, [&] {
                const double now = nowMs();
                maxGap = std::max(maxGap, now - last);
                sum += now - last;
                ++gaps;
                last = now;
            });
            window.findChild<QPushButton*>("btRectangular")->click();
            last = nowMs();
            probe.start();
            QEventLoop wait;
            QTimer::singleShot(measureMs, &wait, &QEventLoop::quit);
            wait.exec();
            probe.stop();
            if (window.findChild<QLabel*>("lblRunActive")->text().startsWith("No run")) {
                std::fprintf(stderr, "bench_profile_latency: the run did not start\n");
                return 1;
            }
            window.findChild<QPushButton*>("btStopProfile")->click();
            const Health health = bench.close();
            std::printf("%-10s %-10s %10.3f %-9s %12.2f %12.3f %9ld\n", std::string(LoopTimeTexts[loop]).c_str(),
                        std::string(InterpolTexts[points]).c_str(), bench.effectiveLoopMs(), record ? "on" : "off",
                        maxGap, gaps ? sum / gaps : 0.0, health.underruns);
            std::fflush(stdout);
        }
    return 0;
}
