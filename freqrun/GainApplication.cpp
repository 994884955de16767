/*
 * Changes a drive's four gains as one set and can take the change back. apply and undo are the
 * same operation with the roles swapped: both call change with the gains the drive should hold now
 * and those it should hold next, and change verifies the first, writes the second and reads back.
 * When a set breaks off part way, putBack rewinds the registers already written. noteLeft then
 * keeps what was read back in left_, which is the state a later undo expects to find.
 */
#include "freqrun/GainApplication.h"

#include "drive/DriveRegisterMap.h"
#include "freqrun/SweepTexts.h"
#include "link/SpiLink.h"
#include "session/RestoringWrites.h"
#include "session/Session.h"

namespace zephan {

namespace {

using freqresp::DriveGains;

DriveGains readGains(SpiLink& link, int32_t axis)
{
    // The braces fix the order of the reads, and the values land by position, so this order must
    // match the fields of DriveGains.
    return {link.read(axis, RegKp), link.read(axis, RegKi), link.read(axis, RegKd), link.read(axis, RegKdi)};
}

// Why the drive on `axis` cannot be written; none when it answers as a
// known model.
std::optional<QString> notAnswering(SpiLink& link, int32_t axis)
{
    const int32_t model = link.read(axis, RegModel);
    switch (classifyModel(model)) {
    case ModelClass::KnownModel:
        return std::nullopt;
    case ModelClass::NoDrive:
        return QStringLiteral("no drive answers on axis %1").arg(axis);
    case ModelClass::Unrecognised:
        break;
    }
    return QStringLiteral("comms error on axis %1 (model code %2)").arg(axis).arg(model);
}

QString nothingWritten(const QString& why) { return why + QStringLiteral("; nothing was written"); }

} // namespace

std::array<GainWrite, 4> gainWrites(const DriveGains& g)
{
    // putBack indexes this same list for the earlier gains, so entry i must be the same register
    // in both sets.
    return {{{RegKdi, g.kdIndex}, {RegKd, g.kd}, {RegKp, g.kp}, {RegKi, g.ki}}};
}

GainApplication::GainApplication(Session& session, int32_t axis, const DriveGains& measured,
                                 std::function<bool()> stopAsked)
    : session_(session), axis_(axis), measured_(measured), stopAsked_(std::move(stopAsked))
{
}

GainWriteOutcome GainApplication::apply(const DriveGains& wanted)
{
    GainWriteOutcome out = change(measured_, wanted, QStringLiteral("the sweep"));
    // An empty `held` means nothing was written or the drive fell silent; left_ then keeps its
    // earlier value instead of being cleared.
    if (out.held) noteLeft(out.held);
    return out;
}

GainWriteOutcome GainApplication::undo()
{
    if (!left_) return {false, nothingWritten(QStringLiteral("no gains were applied")), {}};
    // change holds *left_ by reference, so left_ is updated only after it returns.
    GainWriteOutcome out = change(*left_, measured_, QStringLiteral("they were applied"));
    if (out.held) noteLeft(out.held);
    return out;
}

void GainApplication::noteLeft(const std::optional<DriveGains>& held)
{
    left_ = held;
    // Holding the sweep's own gains leaves nothing to undo. With Kp 100 at the sweep, an apply of
    // 120 is kept here; the undo reads 100 back and empties it, provided the other three match
    // too.
    if (left_ == measured_) left_.reset();
}

// The early returns come before the first write, so each can truthfully say that nothing was
// written. The lease lives to the end of the function and so covers the check, the writes, any
// putting back and the last reading.
GainWriteOutcome GainApplication::change(const DriveGains& expected, const DriveGains& wanted,
                                         const QString& expectedSince)
{
    // writeRegister is given no axis, while the reads here name axis_; the two have to agree
    // before anything is written.
    if (session_.axis() != axis_)
        return {false,
                nothingWritten(
                    QStringLiteral("axis %1 is selected, the gains are for axis %2").arg(session_.axis()).arg(axis_)),
                {}};
    const QString holder = session_.holder();
    const Lease lease = session_.acquire(Client, LeaseKind::Handler);
    if (!lease) return {false, nothingWritten(QStringLiteral("the link is busy (%1)").arg(holder)), {}};
    SpiLink& link = lease.link();
    if (const auto problem = notAnswering(link, axis_)) return {false, nothingWritten(*problem), {}};
    // Read fresh, as a reload does: a drive changed since is not written over.
    if (readGains(link, axis_) != expected)
        return {false, nothingWritten(QStringLiteral("the drive's gains changed since ") + expectedSince), {}};
    session_.reloadDone();
    GainWriteOutcome out;
    size_t written = 0;
    for (const GainWrite& w : gainWrites(wanted)) {
        // An empty std::function throws when called, so it is tested first; without a callback the
        // set simply cannot be stopped.
        if (stopAsked_ && stopAsked_()) {
            out.failure = QStringLiteral("stopped before register %1 was written").arg(w.reg);
            break;
        }
        if (!session_.writeRegister(w.reg, w.value)) {
            out.failure = QStringLiteral("register %1 was not written").arg(w.reg);
            break;
        }
        // Counts successful writes only. If the third is refused, this stays at 2 and putBack
        // rewinds Kd and then the Kd index.
        ++written;
    }
    // Zero writes imply that the loop broke off at its first register, so there is a reason to
    // extend and nothing to rewind.
    if (written == 0) {
        out.failure = nothingWritten(out.failure);
    } else if (!out.failure.isEmpty()) {
        out.failure += QStringLiteral("; ") + putBack(link, expected, written, out.held);
    } else if (const auto problem = notAnswering(link, axis_)) {
        // No putting back is tried on a drive that does not answer, and `held` stays empty because
        // no value could be vouched for.
        out.failure = *problem + QStringLiteral(" after the writes: what it holds is unknown");
    } else {
        out.held = readGains(link, axis_);
        out.written = *out.held == wanted;
        if (!out.written) {
            // This text must be built before putBack is called, which overwrites out.held with a
            // new reading.
            out.failure =
                QStringLiteral("the drive held %1 after %2 was written; ").arg(gainsText(*out.held), gainsText(wanted));
            out.failure += putBack(link, expected, written, out.held);
        }
    }
    // The panel shows what the drive now holds.
    session_.requestReload();
    return out;
}

QString GainApplication::putBack(SpiLink& link, const DriveGains& before, size_t written,
                                 std::optional<DriveGains>& held)
{
    // Drops any reading from before the rewind, so that `held` is empty if the drive no longer
    // answers.
    held.reset();
    if (const auto problem = notAnswering(link, axis_))
        return *problem + QStringLiteral(": the gains before could not be written back, and what it holds is unknown");
    {
        // Made even when a stop came: it ends the set, not its undoing. In
        // the reverse order, through the same sets the drive went through.
        const RestoringWrites restoring;
        const auto writes = gainWrites(before);
        // The test comes before the decrement, which keeps the unsigned index from wrapping: 3
        // written gives 2, 1, 0. The reading below, not the writes, decides what is reported.
        for (size_t i = written; i-- > 0;) link.write(axis_, writes[i].reg, writes[i].value);
    }
    held = readGains(link, axis_);
    if (*held == before)
        return QStringLiteral("the gains before were written back: the drive holds %1 (read back)")
            .arg(gainsText(*held));
    return QStringLiteral("writing the gains before back left the drive holding %1 (read back)").arg(gainsText(*held));
}

} // namespace zephan
