// The main window over the real ppdev backend, the port's open failing as a
// missing device, one without rights or one another program holds: the
// window tells the port driver's reason and fix once, as soon as it shows,
// and its title and status line keep saying that the port is not open.
// This executable runs with the ppdev shim preloaded.
#include "PanelOnBench.h"
#include "support/PortShim.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace zephan::test {
namespace {

struct Failure {
    PortShimSetup setup;
    int error;
    const char* fix;
};

TEST(PortFailureInWindow, TheWindowNamesTheDeviceTheReasonAndTheFix)
{
    ASSERT_TRUE(PortShim::preloaded()) << "run by ctest, which preloads the ppdev shim";
    const Failure failures[] = {
        {{.openErrno = ENOENT}, ENOENT, "modprobe ppdev"},
        {{.openErrno = EACCES}, EACCES, "join the group lp"},
        {{.claimErrno = EBUSY}, EBUSY, "Another program holds the port"},
    };
    for (const Failure& f : failures) {
        const std::string reason = std::strerror(f.error);
        SCOPED_TRACE(reason);
        PortShim shim(f.setup);
        for (const char* leftOver : {"PPDEV_SHIM_OPEN_ERRNO", "PPDEV_SHIM_CLAIM_ERRNO"}) qunsetenv(leftOver);
        const QProcessEnvironment env = shim.environment(QProcessEnvironment());
        for (const QString& name : env.keys())
            if (name != QLatin1String("LD_PRELOAD"))
                qputenv(name.toLocal8Bit().constData(), env.value(name).toLocal8Bit());

        PanelOnBench bench(PanelOnBench::OnPort{PortShim::device()});
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        ASSERT_EQ(bench.prompt.seen.size(), 1u);
        const std::string& notice = bench.prompt.seen.front();
        EXPECT_EQ(notice.rfind("Parallel port: ", 0), 0u) << notice;
        // The fix names the program that runs: in the program zephan, here this test.
        for (const std::string& part : {PortShim::device().toStdString(), reason, std::string(f.fix),
                                        std::string(program_invocation_short_name) + " --simulate"})
            EXPECT_NE(notice.find(part), std::string::npos) << part << " missing in: " << notice;
        // Afterwards the window still says why no drive answers.
        bench.window->setPortName(PortShim::device());
        bench.window->poll();
        EXPECT_EQ(bench.child<QLabel>("lblStatus")->text(), "port not open");
        EXPECT_EQ(bench.window->windowTitle(),
                  QStringLiteral("Zephan (ver.051026) - %1 (port not open)").arg(PortShim::device()));
        for (const TraceEntry& line : shim.trace()) EXPECT_NE(line.kind, 'W') << "a write reached the bench";
    }
}

} // namespace
} // namespace zephan::test
