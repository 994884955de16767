#pragma once
#include "ProfileDrive.h"
#include "ProfileRecord.h"
#include "SpiProfileDrive.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zephan {

class ProfileRunPane;
class ProfileRunRecording;
class SpiLink;
class ToolWindowHost;
struct ProfileMemory;
struct ProfileState;
struct TuningContext;

// Test profile window: streams a rectangular, sinusoidal or trapezoidal
// velocity profile into the drive's move buffer, one move per effective loop,
// from three 10 ms timers; shows the profile's distance, time, velocity and
// acceleration. A run stops the main window's poll and restarts it at its end.
class fmTestProfile : public QWidget {
    Q_OBJECT
public:
    // Keeps its parameters in the program-wide ProfileMemory.
    fmTestProfile(TuningContext& context, SpiLink& link, ToolWindowHost& host, QWidget* parent = nullptr);
    fmTestProfile(TuningContext& context, SpiLink& link, ToolWindowHost& host, ProfileMemory& memory,
                  QWidget* parent = nullptr);

    // Recomputes the four figures from the parameters and the loop timing.
    void RefreshInfo();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    using ProfileTick = TickOutcome (*)(ProfileState&, ProfileDrive&);

    void buildControls();
    void readCycles();
    void readSteps();
    void readAccel();
    void readParameters();
    void load();
    void StartProfileRun(QTimer* timer);
    void stopSteps();
    void EndProfileRun(QTimer* timer);
    void runTick(QTimer* timer, ProfileTick tick);
    ProfileKind kindOf(const QTimer* timer) const;

    TuningContext& context_;
    ToolWindowHost& host_;
    ProfileMemory& memory_;
    SpiProfileDrive drive_;
    ProfileRunPane* runPane_ = nullptr;
    ProfileRunRecording* recording_ = nullptr;

    QLabel* lblInfoDistance = nullptr;
    QLabel* lblInfoTime = nullptr;
    QLabel* lblInfoVelocity = nullptr;
    QLabel* lblInfoAccel = nullptr;
    QCheckBox* CheckBoxRealTime = nullptr;
    QCheckBox* CheckBoxAutoReverse = nullptr;
    QLineEdit* EditFieldNumberOfCycles = nullptr;
    QLineEdit* EditFieldFractionPerLoop = nullptr;
    QLineEdit* EditFieldAccelPerLoop = nullptr;
    QTimer* TimerRectProfile = nullptr;
    QTimer* TimerTrapzProfile = nullptr;
    QTimer* TimerSineProfile = nullptr;
};

} // namespace zephan
