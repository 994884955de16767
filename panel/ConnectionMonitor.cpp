/*
 * Turns one read of the model register per tick into what the panel shows. poll classes the answer
 * and passes control to lostDrive, or to reload when one is due and then to showLiveStatus. The
 * two paths meet in the session's pending reload: lostDrive requests it, and the next tick that
 * finds a known model carries it out before any live value is shown. The tuning context carries
 * the results between the steps, among them the model and the scale factors.
 */
#include "panel/ConnectionMonitor.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"
#include "panel/FaultText.h"
#include "panel/PanelView.h"
#include "panel/StatusTexts.h"
#include "session/Session.h"

namespace zephan {

ConnectionMonitor::ConnectionMonitor(Session& session, PanelView& view) : session_(session), view_(view) {}

void ConnectionMonitor::poll(SpiLink& link)
{
    TuningContext& context = session_.context();
    const int32_t axis = context.CurrentAxis;
    // Kept in the context because reload takes both the caption and the scale factors from it.
    context.DriveModel = link.read(axis, RegModel);

    switch (classifyModel(context.DriveModel)) {
    case ModelClass::NoDrive:
        // A tick without a drive starts the count afresh, while a known model leaves it alone:
        // garbled, known, garbled shows 2.
        commsErrorCount_ = 0;
        lostDrive(noDriveLine(axis, session_.portOpenError().empty()));
        break;
    case ModelClass::KnownModel:
        // The reload has to come first: it sets the amps and volts per count that showLiveStatus
        // uses in the same tick.
        if (context.ReloadPending) reload(link);
        showLiveStatus(link);
        break;
    case ModelClass::Unrecognised:
        ++commsErrorCount_;
        lostDrive(commsErrorLine(context.DriveModel));
        break;
    }
    view_.setStatusText(StatusLabel::CommsErrors, commsErrorsText(commsErrorCount_));
}

void ConnectionMonitor::lostDrive(const QString& statusLine)
{
    view_.setStatusFrameShown(false);
    session_.setPollInterval(PollIntervalSlowMs);
    view_.setStatusLine(statusLine);
    // Set before the clearing, so the cleared controls write nothing.
    session_.requestReload();
    // A drive found again is taken as it then is: what it held unsaved is gone.
    session_.unsaved().forget(session_.axis());
    view_.clearDriveControls();
}

void ConnectionMonitor::reload(SpiLink& link)
{
    TuningContext& context = session_.context();
    const int32_t axis = context.CurrentAxis;
    view_.setStatusLine(QString());
    view_.setStatusFrameShown(true);
    const int32_t revision = link.read(axis, RegRevision);
    view_.setStatusFrameCaption(driveCaption(context.DriveModel, revision));
    // Both write nothing back: ReloadPending is still set.
    view_.reloadEditors(link);
    view_.loadDriveControls(link);
    // The result is used without a null test, so every model that poll classes as known must also
    // be found here.
    const DriveModelInfo* model = findDriveModel(context.DriveModel);
    context.VoltsPerCount = model->voltsPerCount;
    context.AmpsPerCount = model->ampsPerCount;
    // Must follow both loads above: with the reload no longer pending, the control changes they
    // cause would count as edits to be written.
    session_.reloadDone();
    session_.setPollInterval(PollIntervalConnectedMs);
}

// Each value is a read of its own, so the texts of one tick are taken one after the other, not at
// a single instant.
void ConnectionMonitor::showLiveStatus(SpiLink& link)
{
    TuningContext& context = session_.context();
    const int32_t axis = context.CurrentAxis;
    const double amps = context.AmpsPerCount;
    const double volts = context.VoltsPerCount;
    view_.setStatusText(StatusLabel::Position, positionText(link.read(axis, RegPosition)));
    view_.setStatusText(StatusLabel::FollowingError, followingErrorText(link.read(axis, RegFollowingError)));
    view_.setStatusText(StatusLabel::PeakErrorCW, peakErrorCWText(link.read(axis, RegPeakErrorCW)));
    view_.setStatusText(StatusLabel::PeakErrorCCW, peakErrorCCWText(link.read(axis, RegPeakErrorCCW)));
    view_.setStatusText(StatusLabel::Current, currentText(link.read(axis, RegCurrent), amps));
    view_.setStatusText(StatusLabel::PeakCurrent, peakCurrentText(link.read(axis, RegPeakCurrent), amps));
    view_.setStatusText(StatusLabel::Voltage, voltageText(link.read(axis, RegVoltage), volts));
    view_.setStatusText(StatusLabel::PeakVoltage, peakVoltageText(link.read(axis, RegPeakVoltage), volts));
    const int32_t faults = link.read(axis, RegFaults);
    // Besides the display, this value is what the error reset command later passes on with its
    // order.
    context.LastStatus = link.read(axis, RegStatus);
    context.FaultFlags = faults & FaultFlagsMask;
    view_.setStatusText(StatusLabel::Faults, faultText(context.FaultFlags));
}

// Works from the context alone and reads nothing from the drive, so it needs no link and can run
// between ticks.
void ConnectionMonitor::showLoopInfo()
{
    const TuningContext& context = session_.context();
    view_.setStatusText(StatusLabel::EffectiveLoop, effectiveLoopText(context.LoopPeriodTicks, context.InterpolPoints));
    view_.setStatusText(StatusLabel::SpiBuffer, spiBufferText(context.LoopPeriodTicks, context.InterpolPoints));
}

} // namespace zephan
