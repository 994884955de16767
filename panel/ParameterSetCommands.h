#pragma once
// Save, load, compare and copy parameter sets on the selected axis. Reads
// and writes are runs of the session's parameter transfer, never beside the
// poll; a load or copy writes only the changed registers, after the person
// agreed to the preview, and lets the panel reload afterwards.
#include "paramsets/ParameterTransferRun.h"

#include <QString>

#include <cstdint>
#include <functional>

class QMenu;
class QObject;

namespace zephan {

class ParameterSetDialogs;
class Session;
struct ParameterSet;

class ParameterSetCommands {
public:
    ParameterSetCommands(Session& session, ParameterSetDialogs& dialogs);

    void saveParameters();
    void loadParameters();
    void compareWithFile();
    void copyToAxis();

    // "Save parameters...", "Load parameters..." and "Compare with file..."
    // before the first entry of `file`; "Copy parameters to another axis..."
    // at the end of `tools`. The actions live as long as `owner`.
    void addMenuActions(QMenu* file, QMenu* tools, QObject* owner);

private:
    // The one road to the link: `start` begins the transfer run, which holds
    // the session's lease, so the poll and any other run stand still; its end
    // is awaited (a few dozen frames). False (and said) when the link is busy.
    bool runTransfer(const QString& title, const std::function<bool(ParameterTransferRun&)>& start);
    // Reads the drive on `axis`, previews `wanted` against it and, when
    // `write` and the person agrees, writes the changes.
    void previewAgainstDrive(const ParameterSet& wanted, const QString& source, const QString& wantedColumn,
                             int32_t axis, const QString& title, bool write);
    // The offer taken: the EEPROM save of Save EEPROM on `axis`, selected or
    // not, when the drive of `model` still answers there.
    void saveOnAxis(int32_t axis, int32_t model, const QString& title);

    Session& session_;
    ParameterSetDialogs& dialogs_;
    ParameterTransferRun transfer_;
};

} // namespace zephan
