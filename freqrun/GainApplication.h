#pragma once
// Writing suggested gains to the drive of a sweep, and putting back the
// gains it held before, as the window and zephanctl do it alike: under a
// Handler lease, only when the drive answers on the axis measured and holds
// the gains expected (else nothing is written), through the session's one
// write path (Kd index, Kd, Kp, Ki; noted as unsaved), then read back.
#include "freqresp/ControlLaw.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace zephan {

class Session;

struct GainWriteOutcome {
    bool written = false; // the drive holds the gains asked for
    QString failure;      // why not; it says whether anything was written
    // What the drive holds after the writes, read back; empty when nothing
    // was written.
    std::optional<freqresp::DriveGains> held;
};

class GainApplication {
public:
    static inline const QString Client = QStringLiteral("gain suggestion"); // the lease's holder

    // `measured`: the gains the drive held at the sweep on `axis`.
    GainApplication(Session& session, int32_t axis, const freqresp::DriveGains& measured);

    int32_t axis() const { return axis_; }
    // Writes `wanted` when the drive still holds the gains of the sweep.
    GainWriteOutcome apply(const freqresp::DriveGains& wanted);
    // After an apply that wrote anything: writes the gains of the sweep back
    // when the drive still holds what the apply left.
    bool undoable() const { return left_.has_value(); }
    GainWriteOutcome undo();
    // What the last apply or undo left on the drive, as read back.
    const std::optional<freqresp::DriveGains>& left() const { return left_; }

private:
    GainWriteOutcome change(const freqresp::DriveGains& expected, const freqresp::DriveGains& wanted,
                            const QString& expectedSince);

    Session& session_;
    int32_t axis_;
    freqresp::DriveGains measured_;
    std::optional<freqresp::DriveGains> left_;
};

} // namespace zephan
