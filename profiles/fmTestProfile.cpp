#include "fmTestProfile.h"

namespace zephan {

fmTestProfile::fmTestProfile(TuningContext&, SpiLink&, ToolWindowHost&, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle("Zephan - Test profile");
}

void fmTestProfile::RefreshInfo() {}

} // namespace zephan
