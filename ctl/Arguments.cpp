/*
 * Turns command-line text into checked numbers and labels for the commands, and throws
 * CommandError with ExitUsage on bad input, so a returned value is always within its range. Axis,
 * register and value arguments are parsed directly. A numeric option takes two steps: option()
 * registers it with its help and default, then numberOption() reads it back from the parser by the
 * same name and holds it to the same bounds.
 */
#include "ctl/Arguments.h"

#include "ctl/CommandError.h"
#include "drive/BoardWiring.h"
#include "drive/DriveRegisterMap.h"
#include "textnumbers/StrictNumber.h"

namespace zephan::ctl {

namespace {

// Being noreturn, it lets callers dereference their optional right after the check.
[[noreturn]] void refuse(const std::string& message) { throw CommandError(ExitUsage, message); }

// The option's text, or its default when it has one.
std::optional<QString> optionText(const QCommandLineParser& options, const char* name)
{
    const QString text = options.value(QLatin1String(name));
    // An unset option yields its default here, so only one without a default is absent; an empty
    // value given explicitly goes on to the number reader.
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
    // Names are tried first, so "KP" matches kp; other text must be a number.
    for (const auto& r : RegisterNames)
        if (text.compare(QLatin1String(r.name.data(), qsizetype(r.name.size())), Qt::CaseInsensitive) == 0)
            return r.reg;
    std::string error;
    const auto reg = readWholeNumber("REGISTER", text.toStdString(), 16, 127, error);
    // Being within 16..127 is not enough: numbers without a register width are refused too.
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

QString NumberOption::rangeText() const
{
    // Whole options print integer bounds; the qualified calls reach the free functions this member
    // hides.
    return QString::fromStdString(fraction ? zephan::rangeText(min, max)
                                           : zephan::rangeText(int64_t(min), int64_t(max)));
}

QCommandLineOption NumberOption::option() const
{
    QString text = QString::fromUtf8(help).replace(QLatin1String("{range}"), rangeText());
    if (defaultValue) text.replace(QLatin1String("{default}"), QLatin1String(defaultValue));
    // The default goes to Qt as text, so numberOption() range-checks it like typed input.
    return defaultValue
               ? QCommandLineOption(QLatin1String(name), text, QLatin1String(valueName), QLatin1String(defaultValue))
               : QCommandLineOption(QLatin1String(name), text, QLatin1String(valueName));
}

std::optional<double> numberOption(const QCommandLineParser& options, const NumberOption& option)
{
    const auto text = optionText(options, option.name);
    if (!text) return std::nullopt;
    std::string error;
    const std::string name = std::string("--") + option.name;
    std::optional<double> value;
    if (option.fraction)
        value = readDecimalNumber(name, text->toStdString(), option.min, option.max, error);
    else if (const auto whole =
                 readWholeNumber(name, text->toStdString(), int64_t(option.min), int64_t(option.max), error))
        value = double(*whole);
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
