#pragma once
#include <QWidget>

namespace zephan {

class SpiLink;
class ToolWindowHost;
struct TuningContext;

// Step response window. (Shell: the window's controls and its run come next.)
class fmStepResponse : public QWidget {
    Q_OBJECT
public:
    fmStepResponse(TuningContext& context, SpiLink& link, ToolWindowHost& host, QWidget* parent = nullptr);
};

} // namespace zephan
