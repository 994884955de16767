#pragma once
// The program's main window in process over the real link library and the
// virtual bench (KELVAPORT=sim:OPTIONS with a trace), its questions answered
// by the test.
#include "drive/DriveRegisterMap.h"
#include "panel/fmMain.h"
#include "session/Session.h"
#include "support/NamedChild.h"
#include "support/RealLinkOnBench.h"
#include "support/ScriptedPrompt.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephan::test {

class PanelOnBench {
public:
    // The window opens the link on a bench with `options` and polls axis 4;
    // its timer is stopped so that the test runs the ticks it wants.
    explicit PanelOnBench(const QString& options = {}) : linkOnBench(options)
    {
        EXPECT_TRUE(linkOnBench.isValid());
        open();
    }
    // The same on the port that `portSetting` names (KELVAPORT's value).
    struct OnPort {
        QString portSetting;
    };
    explicit PanelOnBench(const OnPort& port)
    {
        qputenv("KELVAPORT", port.portSetting.toLocal8Bit());
        open();
    }
    ~PanelOnBench()
    {
        if (window) window->close();
    }

    // Runs poll ticks (no waiting) until `done` holds or `ticks` ran out.
    template <typename Done>
    bool pollUntil(Done done, int ticks = 2000)
    {
        for (int i = 0; i < ticks && !done(); ++i) window->poll();
        return done();
    }

    // Closes the window (and with it the link, which ends the trace) and
    // returns the trace.
    std::vector<TraceEntry> finish()
    {
        window->close();
        return trace();
    }
    // The trace so far.
    std::vector<TraceEntry> trace() const { return linkOnBench.trace(); }

    template <typename T>
    T* child(const char* name) const
    {
        return namedChild<T>(window.get(), QString::fromLatin1(name));
    }

    bool driveShown() const { return !child<QGroupBox>("FrameStatus")->isHidden(); }
    QString caption() const { return child<QGroupBox>("FrameStatus")->title(); }
    QString statusLine() const { return child<QLabel>("lblStatus")->text(); }
    QString kpText() const { return child<QLineEdit>("EditFieldKp")->text(); }

    // The window opens the link where KELVAPORT points.
    void open()
    {
        window = std::make_unique<fmMain>(session, &prompt);
        session.pollTimer().stop();
    }

    RealLinkOnBench linkOnBench;
    Session session{linkOnBench.link};
    TuningContext& context = session.context();
    AnsweringPrompt prompt;
    std::unique_ptr<fmMain> window;
};

} // namespace zephan::test
