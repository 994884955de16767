#pragma once
#include "Lease.h"
#include "ProfileDrive.h"
#include "SpiProfileDrive.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zephan {

class Session;
struct ProfileMemory;
struct ProfileState;

// Test profile window: streams a rectangular, sinusoidal or trapezoidal
// velocity profile into the drive's move buffer, one move per effective loop,
// from three 10 ms timers; shows the profile's distance, time, velocity and
// acceleration. A run holds the session's lease, so the poll waits and every
// other start is refused until its end; one run at a time.
class fmTestProfile : public QWidget {
    Q_OBJECT
public:
    // Keeps its parameters in the program-wide ProfileMemory.
    explicit fmTestProfile(Session& session, QWidget* parent = nullptr);
    fmTestProfile(Session& session, ProfileMemory& memory, QWidget* parent = nullptr);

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

    Session& session_;
    ProfileMemory& memory_;
    SpiProfileDrive drive_;
    Lease lease_; // held from a start to the end of the run

    QLabel* lblInfoDistance = nullptr;
    QLabel* lblInfoTime = nullptr;
    QLabel* lblInfoVelocity = nullptr;
    QLabel* lblInfoAccel = nullptr;
    QLabel* lblRunStatus = nullptr; // why a start was refused
    std::array<QPushButton*, 3> startButtons_{};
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
