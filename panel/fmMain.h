#pragma once
// The main window: the tuning panel with its connection monitor, the axis and
// interface selection, the "EEPROM registers" frame, the maintenance commands
// and the buttons that open the two tool windows. Loading it opens the link;
// EXIT or closing it closes the tool windows and the link, once, and ends
// the program. While a run holds the link, every control that would start,
// close or change anything is disabled.
#include "panel/ConnectionMonitor.h"
#include "panel/MaintenanceCommands.h"
#include "panel/PanelView.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QAction;

namespace zephan {

class EepromRegistersFrame;
class Session;
class UserPrompt;
class fmStepResponse;
class fmTestProfile;

class fmMain final : public QWidget, private PanelView {
    Q_OBJECT
public:
    // Without a prompt the window asks through message boxes.
    fmMain(Session& session, UserPrompt* prompt = nullptr, QWidget* parent = nullptr);
    ~fmMain() override;

    // The poll, Timer1's tick: one tick under the Poll lease. While another
    // client holds the link the tick is skipped quietly; the next one comes
    // on the timer's beat.
    void poll();
    void ResetDrive();
    void ShowLoopInfo();

    // The menu bar's menus, where the commands beyond the panel's buttons go.
    enum class Menu { File, Tools, Options, Help };
    QMenu* menu(Menu which) const;

    // What the axis is beyond its drive (the virtual bench's plant), shown in
    // the title for the selected axis; empty says nothing.
    void setAxisDescription(std::function<QString(int32_t axis)> describe);
    // The port in use, "bench" or its device, for the title.
    void setPortName(const QString& name);

    int32_t commsErrorCount() const { return monitor_.commsErrorCount(); }
    // Ends the program at a termination signal, without a question: the
    // drives keep what they hold unsaved in their RAM, and one line on stderr
    // names the axes that hold such changes.
    void closeWithoutQuestion();

    // Opens (or raises) the step response window, its records taking their
    // gains from the editors: as "Run Step Resp." does, and as the gain
    // suggestion's "Run a step" asks after an apply.
    void openStepResponse();
    fmStepResponse* stepResponseWindow() const { return stepWindow_; }
    fmTestProfile* testProfileWindow() const { return profileWindow_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showTitle();
    std::function<QString(int32_t)> describeAxis_;
    QString portName_;

private:
    // PanelView
    void setStatusFrameShown(bool shown) override;
    void setStatusFrameCaption(const QString& caption) override;
    void setStatusLine(const QString& text) override;
    void setStatusText(StatusLabel label, const QString& text) override;
    void reloadEditors(SpiLink& link) override;
    void loadDriveControls(SpiLink& link) override;
    void clearDriveControls() override;

    void fixWindowSize();
    void fitFaultLabel();
    void placeUnsavedMarker();
    QMenuBar* buildMenuBar();
    QWidget* buildStatusArea();
    QGroupBox* buildAxisFrame();
    QGroupBox* buildInterfaceFrame();
    QWidget* buildButtons();
    void load();
    void selectAxis(int32_t axis);
    void enableAxesFiveToSeven(bool enabled);
    void openTestProfile();
    void exitProgram();
    void closeToolWindows();
    void closeLink();
    void showRunning(bool running);
    void showUnsavedMarker();

    Session& session_;
    std::unique_ptr<UserPrompt> ownPrompt_;
    UserPrompt& prompt_;
    ConnectionMonitor monitor_;
    MaintenanceCommands commands_;

    std::array<QMenu*, 4> menus_{}; // by Menu
    QAction* exitAction_ = nullptr;
    std::vector<QWidget*> lockedWhileRunning_;
    QGroupBox* frameStatus_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    std::array<QLabel*, 12> statusLabels_{}; // by StatusLabel
    std::array<QRadioButton*, 7> axisOptions_{};
    EepromRegistersFrame* frame2_ = nullptr;
    QLabel* unsavedMarker_ = nullptr;
    fmStepResponse* stepWindow_ = nullptr;
    fmTestProfile* profileWindow_ = nullptr;
};

} // namespace zephan
