#pragma once
// The main window on a fake link, answered by a scripted prompt.
#include "panel/fmMain.h"
#include "session/Session.h"
#include "support/NamedChild.h"
#include "support/RecordingLink.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephan::test {

// The registers one poll tick reads, in order, once the editors are loaded.
inline const std::vector<int32_t> NormalTick = {56, 72, 40, 42, 44, 20, 24, 50, 52, 23, 17};

// A drive that answers on `axis` with the given model and revision; every
// other register reads 0 unless set.
inline void putDrive(RecordingLink& link, int32_t axis, int32_t model, int32_t revision)
{
    link.set(axis, 56, model);
    link.set(axis, 18, revision);
    link.set(axis, 23, 31); // no fault condition
}

struct Panel {
    RecordingLink link;
    Session session{link};
    TuningContext& context = session.context();
    ScriptedPrompt prompt;
    std::unique_ptr<fmMain> window = std::make_unique<fmMain>(session, &prompt);

    template <typename T>
    T* child(const char* name) const
    {
        return namedChild<T>(window.get(), QString::fromLatin1(name));
    }
    std::string text(const char* label) const { return child<QLabel>(label)->text().toStdString(); }
    QTimer* timer1() const { return &session.pollTimer(); }
    int interval() const { return timer1()->interval(); }

    // A drive of `model` on axis 4, identified by one poll; the calls so far
    // are forgotten.
    void connect(int32_t model = 6301, int32_t revision = 3)
    {
        putDrive(link, 4, model, revision);
        window->poll();
        link.calls.clear();
    }

    // The entry of `menu` captioned `caption`; a test failure and null when
    // there is none.
    QAction* menuAction(fmMain::Menu menu, const QString& caption) const
    {
        for (QAction* a : window->menu(menu)->actions())
            if (a->text() == caption) return a;
        ADD_FAILURE() << "no " << caption.toStdString() << " in its menu";
        return nullptr;
    }
};

} // namespace zephan::test
