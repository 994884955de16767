// gtest main for the main window tests: one QApplication for the run,
// offscreen unless the environment names a platform.
#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The status texts use the user's decimal separator; the tests fix it.
    QLocale::setDefault(QLocale::c());
    return RUN_ALL_TESTS();
}
