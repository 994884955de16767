#pragma once
// The program's main window in process over the real link library and the
// virtual bench (KELVAPORT=sim:OPTIONS with a trace), its questions answered
// by the test. The link library is loaded by
// path: under AddressSanitizer dlopen would search libasan's RUNPATH.
#include "BenchTrace.h"
#include "DriveRegisterMap.h"
#include "KelvaSpiLibrary.h"
#include "TuningContext.h"
#include "UserPrompt.h"
#include "fmMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zephan::test {

// Answers every question as told (OK/Yes unless `refuse`) and keeps what was
// asked and told, as "title: text".
class AnsweringPrompt final : public UserPrompt {
public:
    bool refuse = false;
    std::vector<std::string> seen;
    bool askOkCancel(const QString& text, const QString& title) override { return note(text, title); }
    bool askYesNo(const QString& text, const QString& title) override { return note(text, title); }
    void notify(const QString& text, const QString& title) override { note(text, title); }

private:
    bool note(const QString& text, const QString& title)
    {
        seen.push_back((title + ": " + text).toStdString());
        return !refuse;
    }
};

class PanelOnBench {
public:
    // The window opens the link on a bench with `options` and polls axis 4;
    // its timer is stopped so that the test runs the ticks it wants.
    explicit PanelOnBench(const QString& options = {})
    {
        EXPECT_TRUE(dir.isValid());
        tracePath = dir.filePath("trace.txt");
        open("sim:" + options + (options.isEmpty() ? "" : ",") + "trace=" + tracePath);
    }
    // The same on the port that `portSetting` names (KELVAPORT's value).
    struct OnPort {
        QString portSetting;
    };
    explicit PanelOnBench(const OnPort& port) { open(port.portSetting); }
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
        return readBenchTrace(tracePath);
    }

    template <typename T>
    T* child(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    bool driveShown() const { return !child<QGroupBox>("FrameStatus")->isHidden(); }
    QString caption() const { return child<QGroupBox>("FrameStatus")->title(); }
    QString statusLine() const { return child<QLabel>("lblStatus")->text(); }
    QString kpText() const { return child<QLineEdit>("EditFieldKp")->text(); }

    void open(const QString& portSetting)
    {
        qputenv("KELVAPORT", portSetting.toLocal8Bit());
        window = std::make_unique<fmMain>(context, link, &prompt);
        window->stopPoll();
    }

    QTemporaryDir dir;
    QString tracePath;
    TuningContext context;
    KelvaSpiLibrary link{[](const std::string& what) { ADD_FAILURE() << "missing: " << what; }, KELVASPI_PATH};
    AnsweringPrompt prompt;
    std::unique_ptr<fmMain> window;
};

} // namespace zephan::test
