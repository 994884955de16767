#pragma once
// Writing suggested gains to the drive of a sweep, and putting back the
// gains it held before, as the window and zephanctl do it alike: under a
// Handler lease, only when the drive answers on the axis measured and holds
// the gains expected (else nothing is written), through the session's one
// write path (Kd index, Kd, Kp, Ki; noted as unsaved), then read back.
// The four go to the drive as a unit: a write refused, a stop between two
// writes or a read-back that differs puts back the ones already written
// (in the reverse order, while the drive answers) and reads them again, so
// no mix of the two sets is left behind.
#include "freqresp/ControlLaw.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace zephan {

class Session;
class SpiLink;

struct GainWrite {
    int32_t reg;
    int32_t value;
};

// The order in which a set of gains goes to the drive: Kd index, Kd, Kp, Ki.
std::array<GainWrite, 4> gainWrites(const freqresp::DriveGains& g);

struct GainWriteOutcome {
    bool written = false; // the drive holds the gains asked for
    QString failure;      // why not, with what was written and what the drive holds
    // What the drive holds after the writes (and after putting back), read
    // back; empty when nothing was written or the drive no longer answers.
    std::optional<freqresp::DriveGains> held;
};

class GainApplication {
public:
    static inline const QString Client = QStringLiteral("gain suggestion"); // the lease's holder

    // `measured`: the gains the drive held at the sweep on `axis`.
    // `stopAsked`, asked before each write: true ends the set there (and
    // puts back what it wrote).
    GainApplication(Session& session, int32_t axis, const freqresp::DriveGains& measured,
                    std::function<bool()> stopAsked = {});

    int32_t axis() const { return axis_; }
    // Writes `wanted` when the drive still holds the gains of the sweep.
    GainWriteOutcome apply(const freqresp::DriveGains& wanted);
    // After an apply that left other gains than the sweep's: writes the
    // gains of the sweep back when the drive still holds what it left.
    bool undoable() const { return left_.has_value(); }
    GainWriteOutcome undo();
    // What the last apply or undo left on the drive other than the gains of
    // the sweep, as read back.
    const std::optional<freqresp::DriveGains>& left() const { return left_; }

private:
    GainWriteOutcome change(const freqresp::DriveGains& expected, const freqresp::DriveGains& wanted,
                            const QString& expectedSince);
    // After `written` writes of a set that failed: `before` back in their
    // place; says what the drive holds then (`held`, read back).
    QString putBack(SpiLink& link, const freqresp::DriveGains& before, size_t written,
                    std::optional<freqresp::DriveGains>& held);
    void noteLeft(const std::optional<freqresp::DriveGains>& held);

    Session& session_;
    int32_t axis_;
    freqresp::DriveGains measured_;
    std::function<bool()> stopAsked_;
    std::optional<freqresp::DriveGains> left_;
};

} // namespace zephan
