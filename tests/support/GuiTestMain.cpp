// gtest main for the tests that need widgets: one QApplication for the whole
// run, offscreen unless the environment names a platform, with settings of
// its own.
#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS(); // test discovery needs no display
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Options the program keeps between sessions come from a fresh folder,
    // never from the user's own settings.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // Numbers in texts follow the user's decimal separator; the tests fix it.
    QLocale::setDefault(QLocale::c());
    return RUN_ALL_TESTS();
}
