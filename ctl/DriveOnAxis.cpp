/*
 * Classes what answers on an axis by its model register and turns anything but a known model into
 * a failed command. requireDrive() stands at the start of a command, and confirmDrive() later
 * holds a fresh read against what it found.
 */
#include "ctl/DriveOnAxis.h"

#include "ctl/CommandError.h"
#include "link/SpiLink.h"

namespace zephan::ctl {

AxisFinding findDrive(SpiLink& link, int32_t axis)
{
    AxisFinding f;
    f.model = link.read(axis, RegModel);
    f.kind = classifyModel(f.model);
    // The revision is read only behind a known model; otherwise it stays 0, as a lost or garbled
    // drive's answer would mean nothing.
    if (f.kind == ModelClass::KnownModel) f.revision = link.read(axis, RegRevision);
    return f;
}

QString findingText(const AxisFinding& finding)
{
    switch (finding.kind) {
    case ModelClass::KnownModel:
        return QStringLiteral("D%1 rev %2").arg(finding.model).arg(finding.revision);
    case ModelClass::Unrecognised:
        return QStringLiteral("comms error (model code %1)").arg(finding.model);
    case ModelClass::NoDrive:
        break;
    }
    return QStringLiteral("not found");
}

AxisFinding requireDrive(SpiLink& link, int32_t axis)
{
    const AxisFinding f = findDrive(link, axis);
    if (f.kind == ModelClass::NoDrive)
        throw CommandError(ExitFailure, "no drive on axis " + std::to_string(axis) + ": nothing was done");
    if (f.kind == ModelClass::Unrecognised)
        throw CommandError(ExitFailure, "comms error on axis " + std::to_string(axis) + " (model code " +
                                            std::to_string(f.model) + "): nothing was done");
    return f;
}

void confirmDrive(SpiLink& link, int32_t axis, const AxisFinding& found, const std::string& consequence)
{
    const int32_t model = link.read(axis, RegModel);
    // The same model must answer, not just a known one: after 6301, a read of another known code
    // still fails, as a garbled answer.
    if (model == found.model) return;
    const std::string where = "axis " + std::to_string(axis);
    if (classifyModel(model) == ModelClass::NoDrive)
        throw CommandError(ExitFailure, "no drive on " + where + ": it stopped answering; " + consequence);
    throw CommandError(ExitFailure, "garbled answer on " + where + " (model code " + std::to_string(model) + ", not " +
                                        std::to_string(found.model) + "); " + consequence);
}

} // namespace zephan::ctl
