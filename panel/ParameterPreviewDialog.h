#pragma once
// The table of what a parameter set would change: register, the drive's
// value, the wanted value. Before a write it asks for agreement and says
// that nothing goes to EEPROM; for a comparison it only shows.
#include "panel/ParameterSetDialogs.h"

#include <QDialog>

namespace zephan {

class ParameterPreviewDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ParameterPreviewDialog(const ParameterPreview& preview, QWidget* parent = nullptr);
};

} // namespace zephan
