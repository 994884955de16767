#include "ctl/Arguments.h"

#include "ctl/CommandError.h"
#include "drive/BoardWiring.h"
#include "drive/DriveRegisterMap.h"
#include "textnumbers/StrictNumber.h"

namespace zephan::ctl {

namespace {

[[noreturn]] void refuse(const std::string& message) { throw CommandError(ExitUsage, message); }

// The option's text, or its default when it has one.
std::optional<QString> optionText(const QCommandLineParser& options, const char* name)
{
    const QString text = options.value(QLatin1String(name));
    if (!options.isSet(QLatin1String(name)) && text.isEmpty()) return std::nullopt;
    return text;
}

} // namespace

int32_t axisArgument(const QString& text)
{
    std::string error;
    const auto axis = readWholeNumber("AXIS", text.toStdString(), 1, AxisCount, error);
    if (!axis) refuse(QStringLiteral("no axis '%1': axes are 1 to %2").arg(text).arg(AxisCount).toStdString());
    return int32_t(*axis);
}

int32_t registerArgument(const QString& text)
{
    for (const auto& r : RegisterNames)
        if (text.compare(QLatin1String(r.name.data(), qsizetype(r.name.size())), Qt::CaseInsensitive) == 0)
            return r.reg;
    std::string error;
    const auto reg = readWholeNumber("REGISTER", text.toStdString(), 16, 127, error);
    if (!reg || registerWidth(int32_t(*reg)) == RegisterWidth::None)
        refuse(QStringLiteral("no register '%1': give a name such as kp, or a number 16..127").arg(text).toStdString());
    return int32_t(*reg);
}

int32_t registerValueArgument(int32_t reg, const QString& text)
{
    const auto range = settableRange(reg);
    if (!range) refuse(registerLabel(reg).toStdString() + " cannot be set; nothing was written");
    std::string error;
    const auto value =
        readWholeNumber(registerLabel(reg).toStdString(), text.toStdString(), range->min, range->max, error);
    if (!value) refuse(error + "; nothing was written");
    return int32_t(*value);
}

std::optional<int64_t> wholeOption(const QCommandLineParser& options, const char* name, int64_t min, int64_t max)
{
    const auto text = optionText(options, name);
    if (!text) return std::nullopt;
    std::string error;
    const auto value = readWholeNumber(std::string("--") + name, text->toStdString(), min, max, error);
    if (!value) refuse(error + "; nothing was run");
    return value;
}

std::optional<double> decimalOption(const QCommandLineParser& options, const char* name, double min, double max)
{
    const auto text = optionText(options, name);
    if (!text) return std::nullopt;
    std::string error;
    const auto value = readDecimalNumber(std::string("--") + name, text->toStdString(), min, max, error);
    if (!value) refuse(error + "; nothing was run");
    return value;
}

QString registerLabel(int32_t reg)
{
    const std::string_view name = registerName(reg);
    if (name.empty()) return QStringLiteral("register %1").arg(reg);
    return QStringLiteral("%1 (%2)").arg(QLatin1String(name.data(), qsizetype(name.size()))).arg(reg);
}

} // namespace zephan::ctl
