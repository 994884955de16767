#pragma once
// A parameter set read from a drive, and changes written to it, over the
// link. Every step checks first that the same drive still answers on the
// axis (its model register, as the poll reads it); a write goes only to the
// registers asked for and never to EEPROM.
#include "paramsets/ParameterDiff.h"
#include "paramsets/ParameterSet.h"

#include <QString>

#include <functional>
#include <vector>

namespace zephan {

class SpiLink;

// Asked before each register's frames with how many of how many are done;
// false stops the transfer there, before that register.
using TransferStep = std::function<bool(int done, int total)>;

// The drive's set, stamped with this program's version and the time now;
// or why it could not be read (no drive, a garbled answer, lost on the way,
// stopped).
ParameterSetResult readParameterSet(SpiLink& link, int32_t axis, const TransferStep& step = {});

struct WriteReport {
    std::vector<int32_t> written;    // registers written, in order
    std::vector<int32_t> notWritten; // registers left alone after a failure
    QString failure;                 // empty when all went well
    bool driveLost = false;          // the failure: the drive stopped answering as itself

    bool ok() const { return failure.isEmpty(); }
    // One message for the person: what was written, what was not, and why.
    QString summary(int32_t axis) const;
};

// Writes `changes` in their order to the drive of `model` on `axis`, then
// reads them back. Register 28 is read afresh and only its check-box bits
// change; its reset bits are never set. Stops at the first sign that the
// drive is gone or garbled, or where `step` says so (no read-back then).
WriteReport writeParameterChanges(SpiLink& link, int32_t axis, int32_t model,
                                  const std::vector<ParameterChange>& changes, const TransferStep& step = {});

} // namespace zephan
