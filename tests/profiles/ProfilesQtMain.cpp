// gtest main for the window tests: one QApplication for the whole run.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // discovery needs no display
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
