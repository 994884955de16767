/*
 * Moves a parameter set between a drive and memory one register at a time, and words the outcome
 * for a person. Both directions bracket their register traffic with reads of the model register:
 * the result of a read is kept only if the last model read equals the first, and each write is
 * preceded by a check against the expected model. After the writes, a last check comes before the
 * read-back, which compares only the bits that count as parameters. Failures end up as text in the
 * result or the report, and the summary is built from that report alone.
 */
#include "paramsets/ParameterTransfer.h"

#include "link/SpiLink.h"

#include <QStringList>

namespace zephan {

namespace {

// Why the model register's answer is not the drive expected; none when it is.
std::optional<QString> driveProblem(int32_t axis, int32_t modelRead, int32_t expected)
{
    // Equality comes first, so the classification below serves only to explain a mismatch.
    if (modelRead == expected) return std::nullopt;
    switch (classifyModel(modelRead)) {
    case ModelClass::NoDrive:
        return QStringLiteral("No drive answers on axis %1.").arg(axis);
    case ModelClass::Unrecognised:
        return QStringLiteral("The drive on axis %1 answers garbled (its model register reads %2).")
            .arg(axis)
            .arg(modelRead);
    // A valid answer from the wrong model falls through to the last message.
    case ModelClass::KnownModel:
        break;
    }
    return QStringLiteral("Axis %1 now holds a drive of model %2, not %3.").arg(axis).arg(modelRead).arg(expected);
}

QString labels(const std::vector<int32_t>& regs)
{
    QStringList names;
    for (int32_t reg : regs) names << parameterName(reg);
    return names.join(QStringLiteral(", "));
}

// Drops the bits that are not parameters, so that they neither enter a set nor count as a
// difference on read-back.
int32_t heldBits(int32_t reg, int32_t value) { return value & parameterSetMask(reg); }

// An empty step never stops a transfer.
bool goOn(const TransferStep& step, size_t done, size_t total) { return !step || step(int(done), int(total)); }

} // namespace

ParameterSetResult readParameterSet(SpiLink& link, int32_t axis, const TransferStep& step)
{
    const QString stopped = QStringLiteral("Reading axis %1 was stopped.").arg(axis);
    if (!goOn(step, 0, ParameterSetNames.size())) return {std::nullopt, stopped};
    ParameterSet set;
    set.axis = axis;
    set.model = link.read(axis, RegModel);
    if (classifyModel(set.model) != ModelClass::KnownModel) return {std::nullopt, *driveProblem(axis, set.model, 0)};
    set.revision = link.read(axis, RegRevision);
    for (size_t i = 0; i < ParameterSetNames.size(); ++i) {
        // Register 0 was already asked about before the model read, so with N registers the step
        // sees 0 to N-1 once each.
        if (i > 0 && !goOn(step, i, ParameterSetNames.size())) return {std::nullopt, stopped};
        set.values[i] = heldBits(ParameterSetNames[i].reg, link.read(axis, ParameterSetNames[i].reg));
    }
    // Without this second look, a drive lost or exchanged midway could leave a set mixing good
    // values with garbage.
    if (auto problem = driveProblem(axis, link.read(axis, RegModel), set.model))
        return {std::nullopt, *problem + QStringLiteral(" Its parameters could not be read.")};
    set.program = QStringLiteral("Zephan " ZEPHAN_VERSION);
    set.saved = QDateTime::currentDateTimeUtc();
    return {set, {}};
}

WriteReport writeParameterChanges(SpiLink& link, int32_t axis, int32_t model,
                                  const std::vector<ParameterChange>& changes, const TransferStep& step)
{
    WriteReport report;
    // The changes from `i` on stay unwritten, for `failure`.
    auto stopAt = [&](size_t i, const QString& failure) {
        report.failure = failure;
        // With changes A, B, C and a failure found before C, `written` holds A and B and
        // `notWritten` holds C.
        for (size_t j = i; j < changes.size(); ++j) report.notWritten.push_back(changes[j].reg);
        return report;
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        const ParameterChange& change = changes[i];
        if (!goOn(step, i, changes.size()))
            return stopAt(i, QStringLiteral("It was stopped before %1.").arg(registerLabel(change.reg)));
        int32_t value = change.fileValue;
        if (change.reg == RegComnd) {
            // The mask clears the check-box bits and both reset bits from what was read; the OR
            // then adds the file's bits. A box cleared in the file therefore ends up cleared,
            // while bits outside the masks keep the drive's state.
            constexpr int32_t Replaced = ~(comndParameterMask() | ComndErrorResetBit | ComndDriveResetBit);
            value |= link.read(axis, RegComnd) & Replaced;
        }
        // Checked after the read above, so that a garbled read is never written back.
        if (auto problem = driveProblem(axis, link.read(axis, RegModel), model)) {
            report.driveLost = true;
            return stopAt(i, *problem);
        }
        link.write(axis, change.reg, value);
        // Listed as soon as it is sent. Only the next model check tells whether the drive was
        // still there, hence the summary's doubt about the last one.
        report.written.push_back(change.reg);
    }
    // Covers the last write, which no later pass of the loop checks. Starting at `changes.size()`
    // leaves `notWritten` empty.
    if (auto problem = driveProblem(axis, link.read(axis, RegModel), model)) {
        report.driveLost = true;
        return stopAt(changes.size(), *problem);
    }
    QStringList differ;
    for (const ParameterChange& change : changes) {
        const int32_t held = heldBits(change.reg, link.read(axis, change.reg));
        if (held != change.fileValue)
            differ
                << QStringLiteral("%1 holds %2, not %3").arg(registerLabel(change.reg)).arg(held).arg(change.fileValue);
    }
    // A mismatch sets `failure` but not `driveLost`, and every register stays listed as written.
    if (!differ.isEmpty()) report.failure = QStringLiteral("Read back, ") + differ.join(QStringLiteral("; ")) + '.';
    return report;
}

QString WriteReport::summary(int32_t axis) const
{
    const QString eeprom =
        QStringLiteral("Nothing was stored in EEPROM: the drive on axis %1 keeps these values only until "
                       "it is reset or switched off.")
            .arg(axis);
    if (ok()) {
        if (written.empty())
            return QStringLiteral("Axis %1 already holds these values: nothing was written.").arg(axis);
        return QStringLiteral("Wrote %1 register(s) to axis %2: %3.\n\n%4")
            .arg(written.size())
            .arg(axis)
            .arg(labels(written), eeprom);
    }
    QString text = QStringLiteral("The transfer to axis %1 stopped. %2\n\n").arg(axis).arg(failure);
    if (written.empty())
        text += QStringLiteral("Nothing was written.");
    else
        text += QStringLiteral("Written: %1%2.")
                    .arg(labels(written),
                         driveLost ? QStringLiteral(" (the last may not have reached the drive)") : QString());
    if (!notWritten.empty()) text += QStringLiteral("\nNot written: %1.").arg(labels(notWritten));
    return text + QStringLiteral("\n\n") + eeprom;
}

} // namespace zephan
