// zephan: the tuning program. Reads the command line, sets the port choice
// for the port driver, binds the link library and shows the main window.
#include "app/TerminationSignals.h"
#include "link/KelvaSpiLibrary.h"
#include "options/CommandLine.h"
#include "options/ProgramOptions.h"
#include "panel/fmMain.h"
#include "session/Session.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void linkLibraryMissing(const std::string& what)
{
    std::fprintf(stderr, "zephan: %s\n", what.c_str());
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Zephan"), QString::fromStdString(what), QMessageBox::Ok);
    box.exec();
    std::exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const zephan::CommandLine commandLine = zephan::parseCommandLine(args);
    switch (commandLine.action) {
    case zephan::CommandLine::Action::Help:
        std::cout << zephan::usageText("zephan");
        return 0;
    case zephan::CommandLine::Action::Version:
        std::cout << "zephan " ZEPHAN_VERSION " (ver.051026)\n";
        return 0;
    case zephan::CommandLine::Action::Error:
        std::cerr << "zephan: " << commandLine.error << "\n" << zephan::usageText("zephan");
        return 2;
    case zephan::CommandLine::Action::Run:
        break;
    }
    // The port driver reads it when the link opens, in the main window's load.
    if (commandLine.kelvaport) setenv("KELVAPORT", commandLine.kelvaport->c_str(), 1);

    // Qt sees no arguments of ours.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    zephan::KelvaSpiLibrary link(linkLibraryMissing);
    zephan::Session session(link);
    zephan::fmMain window(session);
    window.setPortName(QString::fromStdString(zephan::portInUse()));
    window.setAxisDescription([](int32_t axis) { return QString::fromStdString(zephan::benchPlantOfAxis(axis)); });
    zephan::closeOnTerminationSignals(window, [&window] { window.closeWithoutQuestion(); });
    window.show();
    return app.exec();
}
