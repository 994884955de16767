#pragma once
// A frame over a session (never opened) on a recording link and a scripted
// prompt; ShowLoopInfo calls and the frame's own notifications can be noted
// into the link's log so that their order against the register accesses
// shows.
#include "FakeDrive.h"
#include "panel/EepromRegistersFrame.h"
#include "session/Session.h"
#include "support/NamedChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace zephan::test {

class FrameFixture : public ::testing::Test {
protected:
    FrameLink link;
    Session session{link};
    TuningContext& context = session.context();
    ScriptedPrompt prompt;
    int showLoopInfoCalls = 0;
    std::unique_ptr<EepromRegistersFrame> frame;

    void SetUp() override
    {
        context.CurrentAxis = 2;
        frame = std::make_unique<EepromRegistersFrame>(session, prompt, [this] {
            ++showLoopInfoCalls;
            link.note("ShowLoopInfo");
        });
    }

    template <typename T>
    T* control(const QString& name) const
    {
        return namedChild<T>(frame.get(), name);
    }
    QLineEdit* edit(const QString& role) const { return control<QLineEdit>("EditField" + role); }
    QScrollBar* bar(const QString& role) const { return control<QScrollBar>("ScrollBar" + role); }
    QCheckBox* box(const QString& name) const { return control<QCheckBox>(name); }
    QComboBox* selector(const QString& name) const { return control<QComboBox>(name); }

    // The frame's reads as the poll makes them: under a Poll lease.
    void reloadEditors()
    {
        const Lease poll = session.acquire("poll", LeaseKind::Poll);
        frame->reloadEditors(poll.link());
    }
    void loadDriveControls()
    {
        const Lease poll = session.acquire("poll", LeaseKind::Poll);
        frame->loadDriveControls(poll.link());
    }

    // Fills the frame as the poll's reload does, then lets the user act.
    void reloadFrom(std::map<int32_t, int32_t> registers)
    {
        link.registers = std::move(registers);
        session.requestReload();
        reloadEditors();
        loadDriveControls();
        session.reloadDone();
        link.forget();
        showLoopInfoCalls = 0;
    }
};

// The control-name role of the editor row of a register.
inline QString roleOf(int32_t reg)
{
    switch (reg) {
    case RegKp:
        return "Kp";
    case RegKi:
        return "Ki";
    case RegKd:
        return "Kd";
    case RegKdi:
        return "Kdi";
    case RegILim:
        return "iLim";
    case RegIFall:
        return "iFall";
    case RegStepMul:
        return "StepMul";
    case RegCnt16Off:
        return "Cnt16Off";
    default:
        return {};
    }
}

} // namespace zephan::test
