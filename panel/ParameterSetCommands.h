#pragma once
// Save, load, compare and copy parameter sets on the selected axis. Reads
// and writes go through runWithLink, never beside the poll; a load or copy
// writes only the changed registers, after the person agreed to the preview,
// and lets the panel reload afterwards.
#include <QString>

#include <cstdint>
#include <functional>

class QMenu;
class QObject;

namespace zephan {

class ParameterSetDialogs;
class SpiLink;
class ToolWindowHost;
struct ParameterSet;
struct TuningContext;

class ParameterSetCommands {
public:
    ParameterSetCommands(TuningContext& context, SpiLink& link, ToolWindowHost& host, ParameterSetDialogs& dialogs);

    void saveParameters();
    void loadParameters();
    void compareWithFile();
    void copyToAxis();

    // "Save parameters...", "Load parameters..." and "Compare with file..."
    // before the first entry of `file`; "Copy parameters to another axis..."
    // at the end of `tools`. The actions live as long as `owner`.
    void addMenuActions(QMenu* file, QMenu* tools, QObject* owner);

private:
    // The one road to the link: the poll stands still while `transfer` runs.
    void runWithLink(const std::function<void(SpiLink&)>& transfer);
    // Reads the drive on `axis`, previews `wanted` against it and, when
    // `write` and the person agrees, writes the changes.
    void previewAgainstDrive(const ParameterSet& wanted, const QString& source, const QString& wantedColumn,
                             int32_t axis, const QString& title, bool write);

    TuningContext& context_;
    SpiLink& link_;
    ToolWindowHost& host_;
    ParameterSetDialogs& dialogs_;
};

} // namespace zephan
