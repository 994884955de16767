#pragma once
// The parameter set commands' questions as the person sees them: file
// dialogs, the preview, an axis picker and message boxes.
#include "panel/ParameterSetDialogs.h"

class QWidget;

namespace zephan {

class ParameterSetWindows final : public ParameterSetDialogs {
public:
    explicit ParameterSetWindows(QWidget* parent) : parent_(parent) {}

    QString chooseFileToSave(const QString& suggestedName) override;
    QString chooseFileToOpen(const QString& title) override;
    std::optional<AxisPair> chooseAxes(int32_t current) override;
    bool askDifferentModel(const QString& question) override;
    bool showPreview(const ParameterPreview& preview) override;
    void tell(const QString& title, const QString& text, bool problem) override;
    bool offerEepromSave(const QString& title, const QString& text, int32_t axis) override;

private:
    QWidget* parent_;
};

} // namespace zephan
