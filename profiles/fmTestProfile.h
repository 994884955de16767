#pragma once
#include "drive/TuningSnapshot.h"
#include "profiles/ProfileRun.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zephan {

class ProfileRunPane;
class Session;
struct ProfileMemory;
struct ProfileState;

// Test profile window: streams a rectangular, sinusoidal or trapezoidal
// velocity profile into the drive's move buffer, one move per effective loop,
// through a ProfileRun of the session (its lease, its worker thread, its
// recording); shows the profile's distance, time, velocity and acceleration,
// the run's elapsed and remaining time and its recording. While a run holds
// the lease the poll waits and every other start is refused; one run at a time.
class fmTestProfile : public QWidget {
    Q_OBJECT
public:
    // Keeps its parameters in the program-wide ProfileMemory.
    explicit fmTestProfile(Session& session, QWidget* parent = nullptr);
    fmTestProfile(Session& session, ProfileMemory& memory, QWidget* parent = nullptr);
    ~fmTestProfile() override;

    bool isRunning() const { return run_->isRunning(); }

    // Recomputes the four figures from the parameters and the loop timing.
    void RefreshInfo();

    // Tells each run's record the gains, limits and trip in force (the loop
    // timing comes from the session); without it a record's gains are unknown.
    void setTuningSource(std::function<TuningSnapshot()> source) { tuningSource_ = std::move(source); }
    ProfileRunPane* runPane() const { return runPane_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void readCycles();
    void readSteps();
    void readAccel();
    void readParameters();
    void load();
    void StartProfileRun(ProfileKind kind, ProfileRun::Tick tick);
    void showRunStarted();
    void showProgress();
    // The run's scheduling in the pane, once its worker has asked for it.
    void showScheduling();
    void stopSteps();
    void finishRun();
    void showFigures(const ProfileState& state);
    void keepRun();

    Session& session_;
    ProfileMemory& memory_;
    ProfileRunPane* runPane_ = nullptr;
    ProfileRun* run_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    std::function<TuningSnapshot()> tuningSource_;

    QLabel* lblInfoDistance = nullptr;
    QLabel* lblInfoTime = nullptr;
    QLabel* lblInfoVelocity = nullptr;
    QLabel* lblInfoAccel = nullptr;
    QLabel* lblRunStatus = nullptr; // why a start was refused, what went wrong in a run
    std::array<QPushButton*, 3> startButtons_{};
    QCheckBox* CheckBoxRealTime = nullptr;
    QCheckBox* CheckBoxAutoReverse = nullptr;
    QLineEdit* EditFieldNumberOfCycles = nullptr;
    QLineEdit* EditFieldFractionPerLoop = nullptr;
    QLineEdit* EditFieldAccelPerLoop = nullptr;
};

} // namespace zephan
