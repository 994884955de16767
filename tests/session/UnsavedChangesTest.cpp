// The record of registers written and not yet saved: the marker and the
// question follow its one signal, and an axis change forgets it.
#include "session/Session.h"
#include "support/RecordingLink.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

namespace zephan::test {
namespace {

TEST(UnsavedChanges, SignalsOnlyWhenItTurnsAndForgetsOnAnotherAxis)
{
    RecordingLink link;
    Session session(link);
    UnsavedChanges& unsaved = session.unsaved();
    QSignalSpy changed(&unsaved, &UnsavedChanges::changed);

    unsaved.noteWritten(34);
    unsaved.noteWritten(34);
    unsaved.noteWritten(22);
    EXPECT_EQ(unsaved.registers(), (std::set<int32_t>{22, 34}));
    session.setAxis(session.axis()); // the same axis keeps them
    EXPECT_TRUE(unsaved.any());
    session.setAxis(2);
    EXPECT_FALSE(unsaved.any());
    unsaved.forget(); // already empty: no signal

    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(changed.at(1).at(0).toBool());
}

} // namespace
} // namespace zephan::test
