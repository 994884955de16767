#pragma once
// The main window on a fake link, answered by a scripted prompt.
#include "FakeLink.h"
#include "panel/fmMain.h"
#include "session/Session.h"
#include "support/NamedChild.h"
#include "support/ScriptedPrompt.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zephan::test {

struct Panel {
    FakeLink link;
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
};

} // namespace zephan::test
