// The record of registers written and not yet saved: the marker and the
// question follow its one signal, and an axis change forgets it.
#include "link/SpiLink.h"
#include "session/Session.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

namespace zephan::test {
namespace {

class SilentLink final : public SpiLink {
public:
    void open() override {}
    void close() override {}
    int32_t read(int32_t, int32_t) override { return 0; }
    void write(int32_t, int32_t, int32_t) override {}
};

TEST(UnsavedChanges, SignalsOnlyWhenItTurnsAndForgetsOnAnotherAxis)
{
    SilentLink link;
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
