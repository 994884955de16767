#include "ConnectionMonitor.h"

#include "DriveRegisterMap.h"
#include "FaultText.h"
#include "PanelView.h"
#include "SpiLink.h"
#include "StatusTexts.h"
#include "TuningContext.h"

namespace zephan {

ConnectionMonitor::ConnectionMonitor(TuningContext& context, SpiLink& link, PanelView& view)
    : context_(context), link_(link), view_(view)
{
}

void ConnectionMonitor::poll()
{
    const int32_t axis = context_.CurrentAxis;
    context_.DriveModel = link_.read(axis, RegModel);

    switch (classifyModel(context_.DriveModel)) {
    case ModelClass::NoDrive:
        commsErrorCount_ = 0;
        lostDrive(QLatin1String(DriveNotFoundText));
        break;
    case ModelClass::KnownModel:
        if (context_.ReloadPending) reload();
        showLiveStatus();
        break;
    case ModelClass::Unrecognised:
        ++commsErrorCount_;
        lostDrive(commsErrorLine(context_.DriveModel));
        break;
    }
    view_.setStatusText(StatusLabel::CommsErrors, commsErrorsText(commsErrorCount_));
}

void ConnectionMonitor::lostDrive(const QString& statusLine)
{
    view_.setStatusFrameShown(false);
    view_.setPollInterval(PollIntervalSlowMs);
    view_.setStatusLine(statusLine);
    // Set before the clearing, so the cleared controls write nothing.
    context_.ReloadPending = true;
    view_.clearDriveControls();
}

void ConnectionMonitor::reload()
{
    const int32_t axis = context_.CurrentAxis;
    view_.setStatusLine(QString());
    view_.setStatusFrameShown(true);
    const int32_t revision = link_.read(axis, RegRevision);
    view_.setStatusFrameCaption(driveCaption(context_.DriveModel, revision));
    // Both write nothing back: ReloadPending is still set.
    view_.reloadEditors();
    view_.loadDriveControls();
    const DriveModelInfo* model = findDriveModel(context_.DriveModel);
    context_.VoltsPerCount = model->voltsPerCount;
    context_.AmpsPerCount = model->ampsPerCount;
    context_.ReloadPending = false;
    view_.setPollInterval(PollIntervalConnectedMs);
}

void ConnectionMonitor::showLiveStatus()
{
    const int32_t axis = context_.CurrentAxis;
    const double amps = context_.AmpsPerCount;
    const double volts = context_.VoltsPerCount;
    view_.setStatusText(StatusLabel::Position, positionText(link_.read(axis, RegPosition)));
    view_.setStatusText(StatusLabel::FollowingError, followingErrorText(link_.read(axis, RegFollowingError)));
    view_.setStatusText(StatusLabel::PeakErrorCW, peakErrorCWText(link_.read(axis, RegPeakErrorCW)));
    view_.setStatusText(StatusLabel::PeakErrorCCW, peakErrorCCWText(link_.read(axis, RegPeakErrorCCW)));
    view_.setStatusText(StatusLabel::Current, currentText(link_.read(axis, RegCurrent), amps));
    view_.setStatusText(StatusLabel::PeakCurrent, peakCurrentText(link_.read(axis, RegPeakCurrent), amps));
    view_.setStatusText(StatusLabel::Voltage, voltageText(link_.read(axis, RegVoltage), volts));
    view_.setStatusText(StatusLabel::PeakVoltage, peakVoltageText(link_.read(axis, RegPeakVoltage), volts));
    const int32_t faults = link_.read(axis, RegFaults);
    context_.LastStatus = link_.read(axis, RegStatus);
    context_.FaultFlags = faults & FaultFlagsMask;
    view_.setStatusText(StatusLabel::Faults, faultText(context_.FaultFlags));
}

void ConnectionMonitor::showLoopInfo()
{
    view_.setStatusText(StatusLabel::EffectiveLoop,
                        effectiveLoopText(context_.LoopPeriodTicks, context_.InterpolPoints));
    view_.setStatusText(StatusLabel::SpiBuffer, spiBufferText(context_.LoopPeriodTicks, context_.InterpolPoints));
}

void ConnectionMonitor::rstCnt16()
{
    link_.write(context_.CurrentAxis, RegPeakErrorCW, 0);
    link_.write(context_.CurrentAxis, RegPeakErrorCCW, 0);
    view_.setStatusText(StatusLabel::PeakErrorCW, peakErrorCWText(0));
    view_.setStatusText(StatusLabel::PeakErrorCCW, peakErrorCCWText(0));
}

void ConnectionMonitor::refreshOnRun()
{
    constexpr int PositionCall = 4, FollowingErrorCall = 8, FiguresCall = 12;
    ++runRefreshCount_;
    if (runRefreshCount_ == PositionCall) {
        view_.setStatusText(StatusLabel::Position, positionText(link_.read(context_.CurrentAxis, RegPosition)));
    } else if (runRefreshCount_ == FollowingErrorCall) {
        view_.setStatusText(StatusLabel::FollowingError,
                            followingErrorText(link_.read(context_.CurrentAxis, RegFollowingError)));
    } else if (runRefreshCount_ >= FiguresCall) {
        view_.refreshProfileInfo();
        runRefreshCount_ = 0;
    }
}

} // namespace zephan
