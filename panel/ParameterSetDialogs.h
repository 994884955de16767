#pragma once
// What the parameter set commands ask and show. The window answers with file
// dialogs, the preview and message boxes (ParameterSetWindows); tests answer
// with a script.
#include "paramsets/ParameterDiff.h"

#include <QString>

#include <optional>
#include <vector>

namespace zephan {

// A table of changes, before a write or for a comparison only.
struct ParameterPreview {
    QString title;        // the command: "Load parameters"
    QString source;       // where the wanted values come from, with its drive
    QString target;       // the drive they would go to
    QString wantedColumn; // "File value", "Axis 1 value"
    std::vector<ParameterChange> changes;
    bool writes = false; // false: a comparison, nothing is written
};

struct AxisPair {
    int32_t from = 0;
    int32_t to = 0;
};

// The offer's button: "Save to EEPROM on axis 1 now".
inline QString eepromSaveOffer(int32_t axis) { return QStringLiteral("Save to EEPROM on axis %1 now").arg(axis); }

class ParameterSetDialogs {
public:
    virtual ~ParameterSetDialogs() = default;
    virtual QString chooseFileToSave(const QString& suggestedName) = 0; // empty: cancelled
    virtual QString chooseFileToOpen(const QString& title) = 0;         // empty: cancelled
    virtual std::optional<AxisPair> chooseAxes(int32_t current) = 0;
    virtual bool askDifferentModel(const QString& question) = 0;   // No unless the person says Yes
    virtual bool showPreview(const ParameterPreview& preview) = 0; // true: write agreed
    virtual void tell(const QString& title, const QString& text, bool problem) = 0;
    // The closing message of a write that went well, offering "Save to EEPROM
    // on axis N now" beside closing: true when the person takes the offer.
    virtual bool offerEepromSave(const QString& title, const QString& text, int32_t axis) = 0;
};

} // namespace zephan
