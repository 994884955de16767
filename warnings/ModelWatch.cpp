/*
 * Gathers wrong model reads into stretches as they arrive, so see() must be called in time order.
 * Finished stretches are kept as warnings; warnings() adds the open one to a copy, so it can be
 * called repeatedly while the run goes on.
 */
#include "warnings/ModelWatch.h"

#include "drive/DriveRegisterMap.h"

#include <cstdio>

namespace zephan {

ModelWatch::ModelWatch(int32_t expected) : expected_(classifyModel(expected) == ModelClass::KnownModel ? expected : 0)
{
}

void ModelWatch::see(double ms, int32_t model)
{
    const ModelClass kind = classifyModel(model);
    if (kind == ModelClass::NoDrive) return;
    if (kind == ModelClass::KnownModel && expected_ == 0) expected_ = model;
    if (model == expected_) {
        // True at 10 ms, wrong at 12 and 14, true at 16: one warning from 10 to 16 with 2 reads.
        if (open_) close(*open_, closed_, ms, ms);
        open_.reset();
        lastTrueMs_ = ms;
        return;
    }
    if (open_) {
        ++open_->reads;
        return;
    }
    open_ = Stretch{lastTrueMs_.value_or(0.0), ms, model, 1};
}

void ModelWatch::close(const Stretch& s, RunWarnings& into, std::optional<double> answeredAtMs, double endMs) const
{
    char from[48];
    std::snprintf(from, sizeof from, " from %.1f ms", s.firstMs);
    std::string detail = std::to_string(s.reads) + " model register reads not " + std::to_string(expected_) +
                         " (the first " + std::to_string(s.value) + ")" + from;
    detail += answeredAtMs ? ", then it answered truly" : ", to the end";
    into.add(WarningKind::Garbled, s.fromMs, detail, answeredAtMs.value_or(endMs));
}

RunWarnings ModelWatch::warnings(double endMs) const
{
    RunWarnings all = closed_;
    if (open_) close(*open_, all, std::nullopt, endMs);
    return all;
}

} // namespace zephan
