#pragma once
#include "Lease.h"
#include "ProfileDrive.h"
#include "ProfileRecord.h"
#include "ProfileStream.h"
#include "SpiProfileDrive.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;
class QTimer;

namespace zephan {

class ProfileRunPane;
class ProfileRunRecording;
class Session;
struct ProfileMemory;
struct ProfileState;

// Test profile window: streams a rectangular, sinusoidal or trapezoidal
// velocity profile into the drive's move buffer, one move per effective loop,
// from a worker thread (ProfileStream); shows the profile's distance, time,
// velocity and acceleration, and the run's elapsed and remaining time. A run
// holds the session's lease, so the poll waits and every other start is
// refused until its end; one run at a time.
class fmTestProfile : public QWidget {
    Q_OBJECT
public:
    // Keeps its parameters in the program-wide ProfileMemory.
    explicit fmTestProfile(Session& session, QWidget* parent = nullptr);
    fmTestProfile(Session& session, ProfileMemory& memory, QWidget* parent = nullptr);
    ~fmTestProfile() override;

    bool isRunning() const { return worker_ != nullptr; }

    // Recomputes the four figures from the parameters and the loop timing.
    void RefreshInfo();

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
    void StartProfileRun(ProfileKind kind, ProfileStream::Tick tick);
    void stopSteps();
    void finishRun();
    void showFigures(const ProfileState& state);

    Session& session_;
    ProfileMemory& memory_;
    SpiProfileDrive drive_;
    ProfileRunPane* runPane_ = nullptr;
    ProfileRunRecording* recording_ = nullptr;
    Lease lease_; // held from a start to the end of the run
    std::unique_ptr<ProfileStream> stream_;
    QThread* worker_ = nullptr;
    int runCount_ = 0;
    QTimer* progressTimer_ = nullptr;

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
};

} // namespace zephan
