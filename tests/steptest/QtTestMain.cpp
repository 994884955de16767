// gtest main for widget tests: one QApplication for the whole run (the
// platform comes from the test environment, offscreen under CTest).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // test discovery needs no display
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
