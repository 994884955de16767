#include "fmStepResponse.h"

namespace zephan {

fmStepResponse::fmStepResponse(TuningContext&, SpiLink&, ToolWindowHost&, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle("Zephan - Step Response");
}

} // namespace zephan
