/*
 * Runs the parameter set commands as straight sequences that stop with a message at the first
 * failure. Each gets a set from a file or a drive; load, compare and copy then meet in
 * previewAgainstDrive, which reads the target drive, shows the differences and, for a write, sends
 * the changes and offers the EEPROM save. Reads and register writes go through the one transfer_
 * member, so each result is fetched before the next run starts. The EEPROM save takes a lease of
 * its own.
 */
#include "panel/ParameterSetCommands.h"

#include "drive/DriveRegisterMap.h"
#include "panel/EepromSaveOrder.h"
#include "panel/ParameterSetDialogs.h"
#include "paramsets/ParameterSetFile.h"
#include "session/Session.h"

#include <QMenu>

namespace zephan {

namespace {

// Besides heading the messages, a title passed on to saveOnAxis is the name under which the lease
// is acquired.
const QString SaveTitle = QStringLiteral("Save parameters"), LoadTitle = QStringLiteral("Load parameters"),
              CompareTitle = QStringLiteral("Compare with file"), CopyTitle = QStringLiteral("Copy parameters");

} // namespace

ParameterSetCommands::ParameterSetCommands(Session& session, ParameterSetDialogs& dialogs)
    : session_(session), dialogs_(dialogs), transfer_(session)
{
}

void ParameterSetCommands::addMenuActions(QMenu* file, QMenu* tools, QObject* owner)
{
    // Null when the menu is empty: insertAction then appends, and no separator is added.
    QAction* first = file->actions().value(0);
    const std::pair<const char*, void (ParameterSetCommands::*)()> fileActions[] = {
        {"&Save parameters...", &ParameterSetCommands::saveParameters},
        {"&Load parameters...", &ParameterSetCommands::loadParameters},
        {"&Compare with file...", &ParameterSetCommands::compareWithFile},
    };
    for (const auto& [text, command] : fileActions) {
        auto* action = new QAction(QString::fromLatin1(text), owner);
        // The slot keeps a pointer to this object, which must therefore outlive the actions' use.
        // The init capture copies the member pointer, as C++17 lets no lambda capture a structured
        // binding by name.
        QObject::connect(action, &QAction::triggered, owner, [this, command = command] { (this->*command)(); });
        // Inserting before the same entry each time keeps the array's order: Save, Load, Compare,
        // then the entries that were there.
        file->insertAction(first, action);
    }
    if (first) file->insertSeparator(first);
    tools->addAction(QStringLiteral("Copy parameters to another &axis..."), owner, [this] { copyToAxis(); });
}

bool ParameterSetCommands::runTransfer(const QString& title, const std::function<bool(ParameterTransferRun&)>& start)
{
    if (!start(transfer_)) {
        dialogs_.tell(
            title, QStringLiteral("The link is busy (%1): nothing was read or written.").arg(session_.holder()), true);
        return false;
    }
    transfer_.waitFor(-1);
    // True means the run took place, not that it succeeded: callers still check the result's set
    // or the report's ok().
    return true;
}

void ParameterSetCommands::saveParameters()
{
    // Taken once, so the suggested name and the read stay on one axis even if the selection
    // changes while the file dialog is open.
    const int32_t axis = session_.axis();
    const QString path = dialogs_.chooseFileToSave(QStringLiteral("axis%1-parameters.json").arg(axis));
    if (path.isEmpty()) return;
    if (!runTransfer(SaveTitle, [&](ParameterTransferRun& run) { return run.startRead(axis); })) return;
    const ParameterSetResult read = transfer_.readResult();
    if (!read.set) return dialogs_.tell(SaveTitle, read.error + QStringLiteral(" Nothing was saved."), true);
    // Checked before the file is written, so a refused set leaves a file already at that path as
    // it was.
    if (auto problem = firstRangeProblem(*read.set))
        return dialogs_.tell(SaveTitle,
                             QStringLiteral("The drive holds a value the panel cannot set, so the file could not be "
                                            "loaded back: %1 Nothing was saved.")
                                 .arg(*problem),
                             true);
    if (auto failure = saveParameterFile(path, *read.set)) return dialogs_.tell(SaveTitle, *failure, true);
    dialogs_.tell(SaveTitle, QStringLiteral("Saved the parameters of %1 to %2.").arg(driveText(*read.set), path),
                  false);
}

void ParameterSetCommands::loadParameters()
{
    const QString path = dialogs_.chooseFileToOpen(LoadTitle);
    if (path.isEmpty()) return;
    const ParameterSetResult file = loadParameterFile(path);
    if (!file.set) return dialogs_.tell(LoadTitle, file.error + QStringLiteral("\n\nNothing was written."), true);
    // The axis is asked for after the file dialog, so the target is the one selected at this
    // moment.
    previewAgainstDrive(*file.set, fileSource(path, *file.set), QStringLiteral("File value"), session_.axis(),
                        LoadTitle, true);
}

void ParameterSetCommands::compareWithFile()
{
    const QString path = dialogs_.chooseFileToOpen(CompareTitle);
    if (path.isEmpty()) return;
    const ParameterSetResult file = loadParameterFile(path);
    if (!file.set) return dialogs_.tell(CompareTitle, file.error, true);
    previewAgainstDrive(*file.set, fileSource(path, *file.set), QStringLiteral("File value"), session_.axis(),
                        CompareTitle, false);
}

void ParameterSetCommands::copyToAxis()
{
    const std::optional<AxisPair> axes = dialogs_.chooseAxes(session_.axis());
    if (!axes) return;
    if (axes->from == axes->to)
        return dialogs_.tell(CopyTitle, QStringLiteral("Pick two different axes: a copy onto itself changes nothing."),
                             true);
    if (!runTransfer(CopyTitle, [&](ParameterTransferRun& run) { return run.startRead(axes->from); })) return;
    const ParameterSetResult source = transfer_.readResult();
    if (!source.set) return dialogs_.tell(CopyTitle, source.error + QStringLiteral(" Nothing was written."), true);
    // One value out of range stops the whole copy, before the target drive is even read.
    if (auto problem = firstRangeProblem(*source.set))
        return dialogs_.tell(CopyTitle,
                             QStringLiteral("Axis %1 holds a value the panel cannot set: %2 Nothing was written.")
                                 .arg(axes->from)
                                 .arg(*problem),
                             true);
    // The source set lives on in its own local result, because transfer_ now runs again to read
    // the target axis.
    previewAgainstDrive(*source.set, driveText(*source.set), QStringLiteral("Axis %1 value").arg(axes->from), axes->to,
                        CopyTitle, true);
}

// The order is read, model question, difference, preview, write, then the EEPROM offer. Each step
// can end the command, and no register write starts before the preview is agreed to.
void ParameterSetCommands::previewAgainstDrive(const ParameterSet& wanted, const QString& source,
                                               const QString& wantedColumn, int32_t axis, const QString& title,
                                               bool write)
{
    if (!runTransfer(title, [&](ParameterTransferRun& run) { return run.startRead(axis); })) return;
    const ParameterSetResult drive = transfer_.readResult();
    if (!drive.set)
        return dialogs_.tell(title, drive.error + (write ? QStringLiteral(" Nothing was written.") : QString()), true);
    const std::optional<QString> otherModel = modelMismatchQuestion(wanted, source, *drive.set);
    if (write && otherModel && !dialogs_.askDifferentModel(*otherModel))
        return dialogs_.tell(title, QStringLiteral("Nothing was written."), false);

    // The drive's set goes in first and the wanted one second, which decides the side each value
    // takes in the table.
    ParameterPreview preview{title, source, driveText(*drive.set), wantedColumn, diffParameterSets(*drive.set, wanted),
                             write};
    if (write && preview.changes.empty()) {
        const QString held = QStringLiteral("Axis %1 already holds these values: nothing was written.").arg(axis);
        if (!session_.unsaved().any(axis)) return dialogs_.tell(title, held, false);
        // Written before (an earlier copy whose offer was closed, edits) and
        // not yet saved: the offer stands, or the values could never be kept.
        const QString unsaved =
            QStringLiteral("%1\n\nThe drive on axis %2 holds changes not saved to its EEPROM: it keeps them only "
                           "until it is reset or switched off.")
                .arg(held)
                .arg(axis);
        if (dialogs_.offerEepromSave(title, unsaved, axis)) saveOnAxis(axis, drive.set->model, title);
        return;
    }
    // showPreview has to stay on the left: a comparison must be shown too, and then ends here
    // through !write whatever the dialog returned.
    if (!dialogs_.showPreview(preview) || !write) return;

    const auto startWrite = [&](ParameterTransferRun& run) {
        return run.startWrite(axis, drive.set->model, preview.changes);
    };
    if (!runTransfer(title, startWrite)) return;
    // A failed run can still have written something. With two registers in written and ok() false,
    // both are noted as unsaved and the selected axis is reloaded, but the summary is told as a
    // problem and no EEPROM save is offered.
    const WriteReport& report = transfer_.writeReport();
    // Kept per axis: a copy onto another axis is not lost when that axis is
    // picked later, since the pick asks first.
    for (int32_t reg : report.written) session_.unsaved().noteWritten(axis, reg);
    // For another axis the panel shows a different drive, so there is nothing to reload.
    if (axis == session_.axis()) session_.requestReload(); // the panel shows what the drive now holds
    if (!report.ok() || report.written.empty()) return dialogs_.tell(title, report.summary(axis), !report.ok());
    if (dialogs_.offerEepromSave(title, report.summary(axis), axis)) saveOnAxis(axis, drive.set->model, title);
}

void ParameterSetCommands::saveOnAxis(int32_t axis, int32_t model, const QString& title)
{
    // The write run is over and a dialog has been open since, so the link is acquired anew. This
    // one lease covers both the model check and the save order, so no other holder comes between
    // them.
    const Lease lease = session_.acquire(title, LeaseKind::Handler);
    if (!lease) {
        dialogs_.tell(title, QStringLiteral("The link is busy (%1): nothing was saved.").arg(session_.holder()), true);
        return;
    }
    // The drive written to must still be the one that answers.
    if (lease.link().read(axis, RegModel) != model) {
        dialogs_.tell(title,
                      QStringLiteral("The drive on axis %1 no longer answers as the drive written to: nothing was "
                                     "saved.")
                          .arg(axis),
                      true);
        return;
    }
    orderSaveOnAxis(session_, lease.link(), axis);
    dialogs_.tell(title, QStringLiteral("Saved to EEPROM on axis %1.").arg(axis), false);
}

} // namespace zephan
