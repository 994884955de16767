/*
 * Points the link library at a simulated port through the environment, then opens the link and
 * checks that a known drive answers on an axis.
 */
#include "support/RealLinkOnBench.h"

#include "drive/DriveRegisterMap.h"

namespace zephan::test {

RealLinkOnBench::RealLinkOnBench(const QString& benchOptions)
    : tracePath(dir_.filePath(QStringLiteral("trace.txt")).toStdString()),
      link([](const std::string& what) { ADD_FAILURE() << "missing: " << what; }, KELVASPI_PATH)
{
    if (!isValid()) return;
    const QString options = benchOptions.isEmpty() ? QString() : benchOptions + ',';
    // Options "axis4=none" give "sim:axis4=none,trace=" and the path; the variable stays set after
    // this object is gone.
    qputenv("KELVAPORT", ("sim:" + options + "trace=" + QString::fromStdString(tracePath)).toLocal8Bit());
}

::testing::AssertionResult RealLinkOnBench::openOnKnownDrive(int32_t axis, TuningContext& context)
{
    if (!isValid()) return ::testing::AssertionFailure() << "no folder for the bench's trace";
    link.open();
    const int32_t model = link.read(axis, RegModel);
    // The context is filled even when the model is unknown and the result is a failure.
    context.CurrentAxis = axis;
    context.DriveModel = model;
    if (classifyModel(model) == ModelClass::KnownModel) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "axis " << axis << " reads model " << model << ", no known drive";
}

} // namespace zephan::test
