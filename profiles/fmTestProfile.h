#pragma once
#include <QWidget>

namespace zephan {

class SpiLink;
class ToolWindowHost;
struct TuningContext;

// Test profile window. (Shell: the controls, figures and generators come next.)
class fmTestProfile : public QWidget {
    Q_OBJECT
public:
    fmTestProfile(TuningContext& context, SpiLink& link, ToolWindowHost& host, QWidget* parent = nullptr);
    void RefreshInfo();
};

} // namespace zephan
