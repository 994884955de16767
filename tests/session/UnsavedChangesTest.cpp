// The record of registers written and not yet saved, kept per axis: the
// marker and the questions follow its one signal, and choosing another axis
// keeps what the axis left holds.
#include "session/Session.h"
#include "support/RecordingLink.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

namespace zephan::test {
namespace {

TEST(UnsavedChanges, SignalsOnlyWhenAnAxisTurnsAndKeepsEachAxisApart)
{
    RecordingLink link;
    Session session(link);
    UnsavedChanges& unsaved = session.unsaved();
    QSignalSpy changed(&unsaved, &UnsavedChanges::changed);

    unsaved.noteWritten(4, 34);
    unsaved.noteWritten(4, 34);
    unsaved.noteWritten(4, 22);
    unsaved.noteWritten(1, 34);
    EXPECT_EQ(unsaved.registers(4), (std::set<int32_t>{22, 34}));
    EXPECT_EQ(unsaved.registers(1), (std::set<int32_t>{34}));
    EXPECT_TRUE(unsaved.registers(2).empty());
    EXPECT_EQ(unsaved.axes(), (std::vector<int32_t>{1, 4}));

    session.setAxis(2); // the drives left keep their values, and so does the record
    EXPECT_TRUE(unsaved.any(4));
    EXPECT_TRUE(unsaved.any(1));
    unsaved.forget(4);
    unsaved.forget(4); // already empty: no signal
    EXPECT_EQ(unsaved.axes(), (std::vector<int32_t>{1}));
    EXPECT_TRUE(unsaved.anyAxis());

    const QList<QList<QVariant>> expected = {{4, true}, {1, true}, {4, false}};
    ASSERT_EQ(changed.count(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) EXPECT_EQ(changed.at(i), expected.at(i)) << i;
}

TEST(UnsavedChanges, TheWritePathNotesTheSelectedAxis)
{
    RecordingLink link;
    Session session(link);
    session.reloadDone();
    session.setAxis(3);
    ASSERT_TRUE(session.writeRegister(34, 250));
    EXPECT_EQ(session.unsaved().axes(), (std::vector<int32_t>{3}));
}

TEST(UnsavedChanges, AxesAreNamedAsAQuestionReads)
{
    EXPECT_EQ(axesText({4}), "axis 4");
    EXPECT_EQ(axesText({1, 4}), "axes 1 and 4");
    EXPECT_EQ(axesText({1, 2, 4}), "axes 1, 2 and 4");
}

} // namespace
} // namespace zephan::test
