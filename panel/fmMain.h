#pragma once
// The main window: the tuning panel with its connection monitor, the axis and
// interface selection, the "EEPROM registers" frame, the maintenance commands
// and the buttons that open the two tool windows. Loading it opens the link;
// EXIT or closing it closes the tool windows and the link, once, and ends
// the program.
#include "ConnectionMonitor.h"
#include "MaintenanceCommands.h"
#include "PanelView.h"
#include "ToolWindowHost.h"

#include <QWidget>

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace zephan {

class EepromRegistersFrame;
class SpiLink;
class UserPrompt;
class fmStepResponse;
class fmTestProfile;
struct TuningContext;

class fmMain final : public QWidget, public ToolWindowHost, private PanelView {
    Q_OBJECT
public:
    // Without a prompt the window asks through message boxes.
    fmMain(TuningContext& context, SpiLink& link, UserPrompt* prompt = nullptr, QWidget* parent = nullptr);
    ~fmMain() override;

    // The poll, Timer1's tick.
    void poll();
    void ResetDrive();
    void ShowLoopInfo();

    void stopPoll() override;
    void startPoll() override;
    void RSTcnt16() override;
    void RefreshOnRun() override;

    // The menu bar's menus, where the commands beyond the panel's buttons go.
    enum class Menu { File, Tools, Options, Help };
    QMenu* menu(Menu which) const;

    int32_t commsErrorCount() const { return monitor_.commsErrorCount(); }
    fmStepResponse* stepResponseWindow() const { return stepWindow_; }
    fmTestProfile* testProfileWindow() const { return profileWindow_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // PanelView
    void setPollInterval(int ms) override;
    void setStatusFrameShown(bool shown) override;
    void setStatusFrameCaption(const QString& caption) override;
    void setStatusLine(const QString& text) override;
    void setStatusText(StatusLabel label, const QString& text) override;
    void reloadEditors() override;
    void loadDriveControls() override;
    void clearDriveControls() override;
    void refreshProfileInfo() override;

    void fixWindowSize();
    void fitFaultLabel();
    QMenuBar* buildMenuBar();
    QWidget* buildStatusArea();
    QGroupBox* buildAxisFrame();
    QGroupBox* buildInterfaceFrame();
    QWidget* buildButtons();
    void load();
    void selectAxis(int32_t axis);
    void enableAxesFiveToSeven(bool enabled);
    void openStepResponse();
    void openTestProfile();
    void exitProgram();
    void closeToolWindows();
    void closeLink();

    TuningContext& context_;
    SpiLink& link_;
    std::unique_ptr<UserPrompt> ownPrompt_;
    UserPrompt& prompt_;
    ConnectionMonitor monitor_;
    MaintenanceCommands commands_;

    std::array<QMenu*, 4> menus_{}; // by Menu
    QTimer* timer1_ = nullptr;
    QGroupBox* frameStatus_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    std::array<QLabel*, 12> statusLabels_{}; // by StatusLabel
    std::array<QRadioButton*, 7> axisOptions_{};
    EepromRegistersFrame* frame2_ = nullptr;
    fmStepResponse* stepWindow_ = nullptr;
    fmTestProfile* profileWindow_ = nullptr;
    bool linkClosed_ = false;
};

} // namespace zephan
