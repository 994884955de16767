/*
 * Judges the drive by the model code already in the context, without reading the link, and words a
 * refusal for any code outside the model table.
 */
#include "drive/DriveRefusal.h"

#include "drive/DriveRegisterMap.h"

namespace zephan {

std::optional<std::string> refusalWithoutDrive(const TuningContext& context, std::string_view nothingDone)
{
    const std::string axis = std::to_string(context.CurrentAxis);
    switch (classifyModel(context.DriveModel)) {
    case ModelClass::KnownModel:
        return std::nullopt;
    // Codes 0 and -1 come here; 6305 would get the garbled text below.
    case ModelClass::NoDrive:
        return "No drive on axis " + axis + ": " + std::string(nothingDone);
    case ModelClass::Unrecognised:
        break;
    }
    return "The drive on axis " + axis + " answers garbled (model code " + std::to_string(context.DriveModel) +
           "): " + std::string(nothingDone);
}

} // namespace zephan
