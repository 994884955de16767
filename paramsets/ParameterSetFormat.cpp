/*
 * Turns a parameter set into indented JSON and back, with strict rules on the way in. Reading
 * checks size, syntax and duplicate keys, then the header, the origin and the registers, and the
 * first fault ends it with one message. The helpers throw that message as a Refusal, which
 * parseParameterJson catches and returns as the result's error. Writer and reader share the key
 * constants, so a renamed key changes both at once.
 */
#include "paramsets/ParameterSetFormat.h"

#include "paramsets/JsonDuplicateKeys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

#include <cmath>

namespace zephan {

namespace {

const QString FormatKey = QStringLiteral("format"), VersionKey = QStringLiteral("formatVersion"),
              ProgramKey = QStringLiteral("program"), SavedKey = QStringLiteral("saved"),
              DriveKey = QStringLiteral("drive"), RegistersKey = QStringLiteral("registers"),
              ModelKey = QStringLiteral("model"), RevisionKey = QStringLiteral("revision"),
              AxisKey = QStringLiteral("axis"), RegisterKey = QStringLiteral("register"),
              ValueKey = QStringLiteral("value");

// Thrown inside the parser only: the first fault ends the reading.
struct Refusal {
    QString message;
};

// Since this never returns, code after a failed check can rely on the condition, as member does
// when it dereferences its iterator.
[[noreturn]] void refuse(const QString& message) { throw Refusal{message}; }

QString typeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("true/false");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("text");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        // Reached for an undefined value, which is what QJsonObject::value gives for an absent
        // key.
        return QStringLiteral("nothing");
    }
}

// `object[key]`, which must be there.
QJsonValue member(const QJsonObject& object, const QString& key, const QString& where)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd()) refuse(QStringLiteral("%1 has no \"%2\".").arg(where, key));
    return *it;
}

int64_t wholeNumber(const QJsonValue& v, const QString& what)
{
    constexpr double Limit = 2147483648.0; // beyond any register: kept out of int64 overflow
    const double d = v.toDouble();
    // 2.5 fails because its floor is 2, while 1e3 passes as 1000. The limit itself passes too, so
    // 2147483648 gets through here and the caller's range check must come before any narrowing to
    // 32 bits.
    if (!v.isDouble() || std::floor(d) != d || std::fabs(d) > Limit)
        refuse(QStringLiteral("%1 must be a whole number, not %2.")
                   .arg(what, v.isDouble() ? QString::number(d) : typeName(v)));
    return static_cast<int64_t>(d);
}

QJsonObject objectOf(const QJsonValue& v, const QString& what)
{
    if (!v.isObject()) refuse(QStringLiteral("%1 must be an object, not %2.").arg(what, typeName(v)));
    return v.toObject();
}

QString textOf(const QJsonValue& v, const QString& what)
{
    if (!v.isString()) refuse(QStringLiteral("%1 must be text, not %2.").arg(what, typeName(v)));
    return v.toString();
}

void onlyKeys(const QJsonObject& object, const QStringList& known, const QString& where)
{
    // A misspelt key is refused here instead of being dropped silently. QJsonObject sorts its
    // keys, so the one reported is the first by name, not by place in the file.
    for (const QString& key : object.keys())
        if (!known.contains(key)) refuse(QStringLiteral("Unknown key \"%1\" in %2.").arg(key, where));
}

int32_t numberWithin(const QJsonObject& object, const QString& key, int64_t min, int64_t max, const QString& where)
{
    const QString what = QStringLiteral("%1 \"%2\"").arg(where, key);
    const int64_t n = wholeNumber(member(object, key, where), what);
    // The bounds are inclusive and are compared in 64 bits, so the cast below cannot change a
    // number as long as they fit in 32 bits.
    if (n < min || n > max) refuse(QStringLiteral("%1 is %2, outside %3..%4.").arg(what).arg(n).arg(min).arg(max));
    return static_cast<int32_t>(n);
}

void readHeader(const QJsonObject& root)
{
    // An absent "format" compares as undefined, so it gets the same answer as a wrong one.
    if (root.value(FormatKey) != QJsonValue(QLatin1String(ParameterFileFormat)))
        refuse(QStringLiteral("This is not a Zephan parameter file (its \"format\" is not \"%1\").")
                   .arg(QLatin1String(ParameterFileFormat)));
    const int64_t version =
        wholeNumber(member(root, VersionKey, QStringLiteral("The file")), QStringLiteral("\"formatVersion\""));
    // The version is judged before the keys: a newer file may hold keys unknown here, and its
    // reader should hear about the version, not about an unknown key.
    if (version > ParameterFileVersion)
        refuse(QStringLiteral("The file has format version %1, newer than this Zephan (" ZEPHAN_VERSION
                              ") reads (version %2). Use the Zephan that saved it, or a newer one.")
                   .arg(version)
                   .arg(ParameterFileVersion));
    if (version < 1) refuse(QStringLiteral("The file has format version %1; versions start at 1.").arg(version));
    onlyKeys(root, {FormatKey, VersionKey, ProgramKey, SavedKey, DriveKey, RegistersKey}, QStringLiteral("the file"));
}

void readOrigin(const QJsonObject& root, ParameterSet& set)
{
    const QString file = QStringLiteral("The file");
    set.program = textOf(member(root, ProgramKey, file), QStringLiteral("\"program\""));
    const QString saved = textOf(member(root, SavedKey, file), QStringLiteral("\"saved\""));
    set.saved = QDateTime::fromString(saved, Qt::ISODate);
    if (!set.saved.isValid())
        refuse(
            QStringLiteral("\"saved\" must be a date and time such as 2026-01-31T12:00:00Z, not \"%1\".").arg(saved));
    // A time with an offset is converted: 2026-01-31T14:00:00+02:00 is kept as 12:00 UTC.
    set.saved = set.saved.toUTC();

    const QString where = QStringLiteral("\"drive\"");
    const QJsonObject drive = objectOf(member(root, DriveKey, file), where);
    onlyKeys(drive, {ModelKey, RevisionKey, AxisKey}, where);
    // The bounds are part of the file format: a drive record with model 0 or axis 8 is refused,
    // while revision 0 is allowed.
    set.model = numberWithin(drive, ModelKey, 1, 32767, where);
    set.revision = numberWithin(drive, RevisionKey, 0, 255, where);
    set.axis = numberWithin(drive, AxisKey, 1, 7, where);
}

void readRegisters(const QJsonObject& root, ParameterSet& set)
{
    const QJsonObject registers =
        objectOf(member(root, RegistersKey, QStringLiteral("The file")), QStringLiteral("\"registers\""));
    // This pass refuses names outside the table and the loop below refuses missing ones, so an
    // accepted file has exactly the table's registers.
    for (const QString& name : registers.keys())
        if (parameterIndexOf(name) < 0) refuse(QStringLiteral("Unknown register \"%1\" in \"registers\".").arg(name));
    for (size_t i = 0; i < ParameterSetNames.size(); ++i) {
        const int32_t reg = ParameterSetNames[i].reg;
        const QString label = registerLabel(reg);
        const auto it = registers.constFind(parameterName(reg));
        if (it == registers.constEnd()) refuse(QStringLiteral("The register %1 is missing.").arg(label));
        const QJsonObject entry = objectOf(*it, label);
        onlyKeys(entry, {RegisterKey, ValueKey}, label);
        const int64_t number = wholeNumber(member(entry, RegisterKey, label), label + QStringLiteral(" \"register\""));
        // Name and number must agree, so an entry "Kp" that carries another register's number is
        // refused and its value is not stored under either.
        if (number != reg)
            refuse(QStringLiteral("%1 is register %2, not %3.").arg(parameterName(reg)).arg(reg).arg(number));
        const int64_t value = wholeNumber(member(entry, ValueKey, label), label + QStringLiteral(" \"value\""));
        // The check runs on the 64-bit value, before the cast below narrows it.
        if (auto problem = rangeProblem(reg, value)) refuse(*problem);
        // The table index puts the value in its place, so the order of the entries in the file
        // does not matter.
        set.values[i] = static_cast<int32_t>(value);
    }
}

} // namespace

// Values are written as they are, without a range check. A set holding one that rangeProblem
// refuses would be saved but not read back; firstRangeProblem can tell beforehand.
QByteArray toParameterJson(const ParameterSet& set)
{
    QJsonObject registers;
    for (size_t i = 0; i < ParameterSetNames.size(); ++i) {
        const int32_t reg = ParameterSetNames[i].reg;
        // The number is stored beside the name so that the reader can compare the two. The table's
        // order is not kept, because QJsonObject sorts by key.
        registers.insert(parameterName(reg), QJsonObject{{RegisterKey, reg}, {ValueKey, set.values[i]}});
    }
    const QJsonObject root{
        {FormatKey, QLatin1String(ParameterFileFormat)},
        {VersionKey, ParameterFileVersion},
        {ProgramKey, set.program},
        {SavedKey, set.saved.toUTC().toString(Qt::ISODate)},
        {DriveKey, QJsonObject{{ModelKey, set.model}, {RevisionKey, set.revision}, {AxisKey, set.axis}}},
        {RegistersKey, registers},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ParameterSetResult parseParameterJson(const QByteArray& json)
{
    // The limit comes before the parse, so an oversized input costs no parsing; exactly
    // ParameterFileMaxBytes is still accepted.
    if (json.size() > ParameterFileMaxBytes)
        return {std::nullopt, QStringLiteral("The file is larger than %1 bytes: too large for a parameter file.")
                                  .arg(ParameterFileMaxBytes)};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("This is not a Zephan parameter file: %1 at character %2.")
                                  .arg(error.errorString())
                                  .arg(error.offset)};
    if (!document.isObject())
        return {std::nullopt, QStringLiteral("This is not a Zephan parameter file: it does not hold one object.")};
    // This has to search the raw bytes, since the parsed document has already dropped one of the
    // two. It comes after the parse because the search needs valid JSON.
    if (auto key = findDuplicateKey(json))
        return {std::nullopt, QStringLiteral("The key \"%1\" appears twice in one object.").arg(*key)};
    try {
        ParameterSet set;
        const QJsonObject root = document.object();
        // The header goes first, so a JSON file of some other kind is told that it is no parameter
        // file, not that a register is missing.
        readHeader(root);
        readOrigin(root, set);
        readRegisters(root, set);
        // The set leaves only when all three readers have passed; after a refusal the half-filled
        // one is dropped with the try block.
        return {set, {}};
    } catch (const Refusal& refusal) {
        return {std::nullopt, refusal.message};
    }
}

} // namespace zephan
