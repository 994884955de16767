/*
 * Carries out the panel's maintenance commands and the selection of an axis. A command takes a
 * handler lease before it asks anything, keeps it until its order has gone out, and does nothing
 * without one. Resets, restored defaults and saves slow the poll around the order and then request
 * a reload, so the panel is refilled by a later poll tick and not by the command itself. Where an
 * order replaces or stores the working values, the axis's record of unsaved changes is dropped
 * too.
 */
#include "panel/MaintenanceCommands.h"

#include "drive/DriveRefusal.h"
#include "drive/DriveRegisterMap.h"
#include "drive/MaintenanceOrders.h"
#include "link/SpiLink.h"
#include "panel/EepromSaveOrder.h"
#include "panel/UnsavedQuestion.h"
#include "panel/UserPrompt.h"
#include "session/Session.h"

namespace zephan {

namespace {
const QString Client = QStringLiteral("panel command");
}

// The optional clause gets its own axis number before it is inserted as %2; with nothing unsaved
// it is empty and the sentence closes directly after "overwritten".
QString restoreDefaultsQuestion(int32_t axis, bool unsaved)
{
    return QStringLiteral("Restore Defaults writes the factory defaults to the drive on axis %1 and stores them in its "
                          "EEPROM: the tuning saved there is overwritten%2. Restore the factory defaults?")
        .arg(axis)
        .arg(unsaved ? QStringLiteral(", and the unsaved changes of axis %1 are lost").arg(axis) : QString());
}

MaintenanceCommands::MaintenanceCommands(Session& session, UserPrompt& prompt) : session_(session), prompt_(prompt) {}

void MaintenanceCommands::resetDrive() { resetAfterQuestion(session_.axis(), false); }

// False means that no lease was given or the question was declined; the selected axis is then
// still the old one and no drive was reset.
bool MaintenanceCommands::selectAxis(int32_t axis) { return resetAfterQuestion(axis, true); }

bool MaintenanceCommands::resetAfterQuestion(int32_t axis, bool select)
{
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    const QString preamble = select ? QStringLiteral("Selecting axis %1 resets its drive. ").arg(axis) : QString();
    // The lease is tested first, so nobody is asked about a reset that could not be sent. The
    // question concerns only the axis about to be reset.
    if (!lease || !mayDiscardUnsaved(session_, prompt_, {axis}, preamble)) return false;
    // The axis left keeps its values in its drive; the one selected gets the
    // reset order, which loses what it holds unsaved.
    if (select) session_.setAxis(axis);
    session_.setPollInterval(PollIntervalSlowMs);
    orderDriveReset(lease.link(), axis, session_.context().ComndShadow);
    session_.unsaved().forget(axis);
    session_.requestReload();
    return true;
}

void MaintenanceCommands::resetEncoder()
{
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    if (!lease) return;
    // No reload is requested here: the position text is read afresh on every tick that finds a
    // known model.
    lease.link().write(session_.axis(), RegEncoderReset, 0);
}

void MaintenanceCommands::resetErrors()
{
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    if (!lease) return;
    TuningContext& context = session_.context();
    session_.setPollInterval(PollIntervalSlowMs);
    // The order takes the last known status and gives back the one to keep, which stands until the
    // next live poll overwrites it.
    context.LastStatus = orderErrorReset(lease.link(), context.CurrentAxis, context.ComndShadow, context.LastStatus);
    session_.requestReload();
}

void MaintenanceCommands::restoreDefaults()
{
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    if (!lease) return;
    const QString title = QStringLiteral("Factory defaults");
    // Comes before the questions, so the user does not confirm a restore that would then be
    // refused.
    if (const auto refusal = refusalWithoutDrive(session_.context(), "nothing was restored")) {
        prompt_.notify(QString::fromStdString(*refusal), title);
        return;
    }
    // Both answers must agree, and a No to the first skips the second. Either way out leaves the
    // drive, the poll interval and the unsaved record as they were.
    if (!prompt_.askYesNoDefaultNo(restoreDefaultsQuestion(session_.axis(), session_.unsaved().any(session_.axis())),
                                   title) ||
        !prompt_.askOkCancel(QStringLiteral("Are you sure?"), title))
        return;
    session_.setPollInterval(PollIntervalSlowMs);
    orderFactoryDefaults(lease.link(), session_.axis(), session_.context().ComndShadow);
    // The defaults have replaced the working values, so the recorded changes no longer exist in
    // the drive.
    session_.unsaved().forget(session_.axis());
    session_.requestReload();
}

void MaintenanceCommands::saveEeprom()
{
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    if (!lease) return;
    if (const auto refusal = refusalWithoutDrive(session_.context(), "nothing was saved")) {
        prompt_.notify(QString::fromStdString(*refusal), QStringLiteral("EEPROM"));
        return;
    }
    if (!prompt_.askOkCancel(QStringLiteral("Are you sure?"), QStringLiteral("EEPROM Save"))) return;
    // This call also slows the poll, drops the unsaved record and requests the reload, so none of
    // that is repeated here.
    orderSaveOnAxis(session_, lease.link(), session_.axis());
    // The link reports nothing: "Saved" means the order went to a drive
    // the last poll identified.
    prompt_.notify(QStringLiteral("Saved"), QStringLiteral("EEPROM"));
}

} // namespace zephan
