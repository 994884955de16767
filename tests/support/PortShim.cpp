/*
 * Builds the environment that puts a program on the virtual bench, and reads back what happened
 * there. environment() names two files in the shim's own temporary folder, the frame trace and the
 * call log; trace() and calls() read them later, so the object must outlive the program started
 * with it.
 */
#include "support/PortShim.h"

#include <QFile>

#include <cstdlib>
#include <cstring>

namespace zephan::test {

PortShim::PortShim(const PortShimSetup& setup) : setup_(setup) {}

QString PortShim::library() { return QStringLiteral(PPDEV_SHIM_PATH); }

bool PortShim::preloaded()
{
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, PPDEV_SHIM_PATH) != nullptr;
}

std::string PortShim::tracePath() const { return dir_.filePath(QStringLiteral("trace.txt")).toStdString(); }

QProcessEnvironment PortShim::environment(QProcessEnvironment base) const
{
    const QString preload = base.value(QStringLiteral("LD_PRELOAD"));
    // The shim goes ahead of libraries already preloaded, so its symbols are found first.
    base.insert(QStringLiteral("LD_PRELOAD"), preload.isEmpty() ? library() : library() + ' ' + preload);
    // AddressSanitizer wants its runtime first in the load order; the shim
    // comes before it, which is harmless here.
    const QString asan = base.value(QStringLiteral("ASAN_OPTIONS"));
    // Added last, since a later option overrides an earlier one of the same name.
    base.insert(QStringLiteral("ASAN_OPTIONS"),
                (asan.isEmpty() ? QString() : asan + ':') + QStringLiteral("verify_asan_link_order=0"));
    base.insert(QStringLiteral("KELVAPORT"), device());
    base.insert(QStringLiteral("PPDEV_SHIM_DEVICE"), device());
    const QString options = setup_.benchOptions.isEmpty() ? QString() : setup_.benchOptions + ',';
    base.insert(QStringLiteral("PPDEV_SHIM_BENCH"), options + "trace=" + QString::fromStdString(tracePath()));
    base.insert(QStringLiteral("PPDEV_SHIM_LOG"), dir_.filePath(QStringLiteral("calls.txt")));
    // Zero means no failure: the variable is then left as `base` has it.
    if (setup_.openErrno != 0) base.insert(QStringLiteral("PPDEV_SHIM_OPEN_ERRNO"), QString::number(setup_.openErrno));
    if (setup_.claimErrno != 0)
        base.insert(QStringLiteral("PPDEV_SHIM_CLAIM_ERRNO"), QString::number(setup_.claimErrno));
    return base;
}

std::vector<std::string> PortShim::calls() const
{
    std::vector<std::string> lines;
    QFile file(dir_.filePath(QStringLiteral("calls.txt")));
    // No log yet gives an empty list, the same as a log without lines.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    while (!file.atEnd()) lines.push_back(file.readLine().trimmed().toStdString());
    return lines;
}

} // namespace zephan::test
