#include "freqrun/GainApplication.h"

#include "drive/DriveRegisterMap.h"
#include "freqrun/SweepTexts.h"
#include "link/SpiLink.h"
#include "session/Session.h"

namespace zephan {

namespace {

freqresp::DriveGains readGains(SpiLink& link, int32_t axis)
{
    return {link.read(axis, RegKp), link.read(axis, RegKi), link.read(axis, RegKd), link.read(axis, RegKdi)};
}

QString nothingWritten(const QString& why) { return why + QStringLiteral("; nothing was written"); }

} // namespace

GainApplication::GainApplication(Session& session, int32_t axis, const freqresp::DriveGains& measured)
    : session_(session), axis_(axis), measured_(measured)
{
}

GainWriteOutcome GainApplication::apply(const freqresp::DriveGains& wanted)
{
    GainWriteOutcome out = change(measured_, wanted, QStringLiteral("the sweep"));
    if (out.held) left_ = out.held;
    return out;
}

GainWriteOutcome GainApplication::undo()
{
    if (!left_) return {false, nothingWritten(QStringLiteral("no gains were applied")), {}};
    GainWriteOutcome out = change(*left_, measured_, QStringLiteral("they were applied"));
    if (out.written)
        left_.reset();
    else if (out.held)
        left_ = out.held;
    return out;
}

GainWriteOutcome GainApplication::change(const freqresp::DriveGains& expected, const freqresp::DriveGains& wanted,
                                         const QString& expectedSince)
{
    if (session_.axis() != axis_)
        return {false,
                nothingWritten(
                    QStringLiteral("axis %1 is selected, the gains are for axis %2").arg(session_.axis()).arg(axis_)),
                {}};
    const QString holder = session_.holder();
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    if (!lease) return {false, nothingWritten(QStringLiteral("the link is busy (%1)").arg(holder)), {}};
    SpiLink& link = lease.link();
    if (const int32_t model = link.read(axis_, RegModel); classifyModel(model) != ModelClass::KnownModel)
        return {false,
                nothingWritten(classifyModel(model) == ModelClass::NoDrive
                                   ? QStringLiteral("no drive answers on axis %1").arg(axis_)
                                   : QStringLiteral("comms error on axis %1 (model code %2)").arg(axis_).arg(model)),
                {}};
    // Read fresh, as a reload does: a drive changed since is not written over.
    if (readGains(link, axis_) != expected)
        return {false, nothingWritten(QStringLiteral("the drive's gains changed since ") + expectedSince), {}};
    session_.reloadDone();
    GainWriteOutcome out;
    const struct {
        int32_t reg;
        int32_t value;
    } writes[] = {{RegKdi, wanted.kdIndex}, {RegKd, wanted.kd}, {RegKp, wanted.kp}, {RegKi, wanted.ki}};
    int written = 0;
    for (const auto& w : writes) {
        if (!session_.writeRegister(w.reg, w.value)) {
            out.failure = QStringLiteral("register %1 was not written").arg(w.reg);
            if (written == 0) out.failure = nothingWritten(out.failure);
            break;
        }
        ++written;
    }
    if (written > 0) out.held = readGains(link, axis_);
    // The panel shows what the drive now holds.
    session_.requestReload();
    if (out.failure.isEmpty() && *out.held != wanted)
        out.failure =
            QStringLiteral("the drive holds %1 after %2 was written").arg(gainsText(*out.held), gainsText(wanted));
    else if (!out.failure.isEmpty() && out.held)
        out.failure += QStringLiteral("; the drive holds %1").arg(gainsText(*out.held));
    out.written = out.failure.isEmpty();
    return out;
}

} // namespace zephan
