/*
 * Checks the JSON form of a parameter set in both directions, then the comparison of two sets and
 * the texts shown for them. The parsing tests start from one valid sample, turn it into JSON,
 * change a single detail and parse the result, so a refusal can be traced to that detail. The
 * sample itself must therefore stay acceptable to the parser, or the cases that expect a refusal
 * would pass for the wrong reason. The last test works on sets in memory and needs no JSON.
 */
#include "paramsets/ParameterSetFormat.h"
#include "paramsets/ParameterDiff.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace zephan {
namespace {

// Model 6301, axis 4 and the factory values are relied on by the tests below, for instance Kp 100
// and Config 28; changing them here means changing the expected texts too.
ParameterSet sampleSet()
{
    ParameterSet set;
    set.model = 6301;
    set.revision = 3;
    set.axis = 4;
    set.program = QStringLiteral("Zephan 0.1.0");
    // Has whole seconds and is in UTC, so it survives the text form, which carries no fraction of
    // a second and ends in Z.
    set.saved = QDateTime(QDate(2026, 12, 16), QTime(2, 40, 0), Qt::UTC);
    // Values are held by position in FactoryDefaults, not by register number: Kp is register 34
    // but sits at index 0.
    for (size_t i = 0; i < FactoryDefaults.size(); ++i) set.values[i] = FactoryDefaults[i].value;
    return set;
}

// The file's JSON with `edit` applied to its object.
QByteArray edited(const std::function<void(QJsonObject&)>& edit)
{
    QJsonObject root = QJsonDocument::fromJson(toParameterJson(sampleSet())).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

// QJsonObject hands out copies of nested objects, so each changed level has to be stored back into
// its parent; without the last two assignments the root would stay as it was. Other keys of the
// entry, such as its register number, are kept.
void setRegister(QJsonObject& root, const char* name, const QJsonValue& value)
{
    QJsonObject registers = root["registers"].toObject();
    QJsonObject entry = registers[name].toObject();
    entry["value"] = value;
    registers[name] = entry;
    root["registers"] = registers;
}

TEST(ParameterSetFormat, ASetComesBackAsItWasWrittenAndReadsByNameAndNumber)
{
    const ParameterSet set = sampleSet();
    const QByteArray json = toParameterJson(set);
    const ParameterSetResult back = parseParameterJson(json);
    ASSERT_TRUE(back.set) << back.error.toStdString();
    EXPECT_EQ(back.set->values, set.values);
    EXPECT_EQ(back.set->model, 6301);
    EXPECT_EQ(back.set->revision, 3);
    EXPECT_EQ(back.set->axis, 4);
    EXPECT_EQ(back.set->program, set.program);
    EXPECT_EQ(back.set->saved, set.saved);
    // Pins the layout as well as the content: the indent is four spaces a level, and the fields of
    // a register lie three levels deep, hence twelve spaces.
    EXPECT_TRUE(json.contains("\"Kp\": {\n            \"register\": 34,\n            \"value\": 100"))
        << json.toStdString();
    EXPECT_TRUE(json.contains("\"saved\": \"2026-12-16T02:40:00Z\"")) << json.toStdString();
}

// The value is a QJsonValue and not an int, so that a case can also hold null, a boolean or a
// number too large for an int.
struct RangeCase {
    const char* name;
    QJsonValue value;
    bool accepted;
};

TEST(ParameterSetFormat, EachRegisterTakesExactlyThePanelsRange)
{
    // Most limits are tried on both sides, such as 32767 and 32768 for Kp. Command is judged by
    // its bits and not by its size: 224 is 128 + 64 + 32 and passes, while the smaller 8 and 1 are
    // refused. A number written as 99.0 counts as whole, but true does not count as 1.
    const RangeCase cases[] = {
        {"Kp", 0, true},
        {"Kp", 32767, true},
        {"Kp", 32768, false},
        {"Kp", -1, false},
        {"FollowingErrorTrip", 32767, true},
        {"KdIndex", 15, true},
        {"KdIndex", 16, false},
        {"CurrentLimit", 255, true},
        {"StepMultiplier", 256, false},
        {"Mode", 255, true},
        {"Mode", 256, false},
        {"Config", 255, true},
        {"Command", 224, true},
        {"Command", 32, true},
        {"Command", 8, false}, // the drive reset bit is no part of a set
        {"Command", 1, false}, // nor the bits without a check box
        {"Kp", 1e300, false},
        {"Kp", 99.0, true},
        {"Kp", QJsonValue::Null, false},
        {"Kp", true, false},
    };
    for (const RangeCase& c : cases) {
        const ParameterSetResult result =
            parseParameterJson(edited([&](QJsonObject& root) { setRegister(root, c.name, c.value); }));
        EXPECT_EQ(bool(result.set), c.accepted)
            << c.name << " " << QJsonDocument(QJsonObject{{"v", c.value}}).toJson().toStdString()
            << result.error.toStdString();
        if (!c.accepted) {
            // A refused value must be reported with its register first, so the user can tell which
            // entry of the file to look at.
            EXPECT_TRUE(result.error.startsWith(QLatin1String(c.name))) << result.error.toStdString();
        }
    }
}

// The message is only a part of the expected error text, so the wording around it may change
// freely.
struct HeaderCase {
    const char* what;
    std::function<void(QJsonObject&)> edit;
    const char* message;
};

// Each edit spoils one thing in an otherwise valid file and must be refused with its own message,
// not merely refused. Missing keys, unknown keys, wrong types and values out of range are all
// covered.
TEST(ParameterSetFormat, TheHeaderAndTheDriveAreCheckedAsStrictlyAsTheRegisters)
{
    const HeaderCase cases[] = {
        {"no format", [](QJsonObject& r) { r.remove("format"); }, "not a Zephan parameter file"},
        {"older version", [](QJsonObject& r) { r["formatVersion"] = 0; }, "versions start at 1"},
        {"text version", [](QJsonObject& r) { r["formatVersion"] = "1"; }, "\"formatVersion\" must be a whole number"},
        {"unknown key", [](QJsonObject& r) { r["comment"] = "x"; }, "Unknown key \"comment\" in the file"},
        {"bad time", [](QJsonObject& r) { r["saved"] = "yesterday"; }, "\"saved\" must be a date and time"},
        {"no drive", [](QJsonObject& r) { r.remove("drive"); }, "The file has no \"drive\""},
        {"axis 9",
         [](QJsonObject& r) {
             // Replaces the whole drive object, with a model and revision that are in order, so
             // that axis 9 is the only thing left to complain about.
             r["drive"] = QJsonObject{{"model", 6301}, {"revision", 1}, {"axis", 9}};
         },
         "\"drive\" \"axis\" is 9, outside 1..7"},
        {"registers a list", [](QJsonObject& r) { r["registers"] = QJsonArray{}; },
         "\"registers\" must be an object, not a list"},
        {"entry extra key",
         [](QJsonObject& r) {
             // The nested objects are copies, so the extra key reaches the file only once kp and
             // then regs are stored back.
             QJsonObject regs = r["registers"].toObject();
             QJsonObject kp = regs["Kp"].toObject();
             kp["unit"] = "none";
             regs["Kp"] = kp;
             r["registers"] = regs;
         },
         "Unknown key \"unit\" in Kp (34)"},
    };
    for (const HeaderCase& c : cases) {
        const ParameterSetResult result = parseParameterJson(edited(c.edit));
        EXPECT_FALSE(result.set) << c.what;
        EXPECT_TRUE(result.error.contains(QLatin1String(c.message))) << c.what << ": " << result.error.toStdString();
    }
    // An empty list is valid JSON but not an object, and gets a different message from empty
    // input, which is no JSON at all.
    EXPECT_TRUE(parseParameterJson("[]").error.contains("does not hold one object"));
    EXPECT_TRUE(parseParameterJson("").error.contains("not a Zephan parameter file"));
}

TEST(ParameterSetFormat, ChangesListOnlyDifferingRegistersInWriteOrderAndReadAsThePanelShowsThem)
{
    const ParameterSet drive = sampleSet();
    ParameterSet wanted = drive;
    // 28 | 2 is 30. Config is changed before Kp, yet the expected list has Kp first: the order
    // comes from the set, not from the order of the edits.
    wanted.values[9] = 28 | 2; // Config: following error trip on
    wanted.values[0] = 250;    // Kp
    EXPECT_EQ(diffParameterSets(drive, wanted), (std::vector<ParameterChange>{{RegKp, 100, 250}, {RegConfig, 28, 30}}));
    EXPECT_TRUE(diffParameterSets(drive, drive).empty());

    EXPECT_EQ(describeRegisterValue(RegMode, 26), "26: Step&Dir with SPI, 1 ms, 4 points");
    // 192 fills the two top bits, 7 * 8 the three middle ones and 7 the three lowest, which makes
    // 255, so each field of Mode is read at its highest value.
    EXPECT_EQ(describeRegisterValue(RegMode, 192 + 7 * 8 + 7), "255: SPI only - Slave, 13.1072 ms, 128 points");
    // 30 is 16 + 8 + 4 + 2, and each of the four set bits adds one name to the text.
    EXPECT_EQ(describeRegisterValue(RegConfig, 30),
              "30: Encoder 4Q/1Q, Enable Encoder, Enable Soft Resume, Enable Following Error Trip");
    EXPECT_EQ(describeRegisterValue(RegComnd, 0), "0: none");
    EXPECT_EQ(describeRegisterValue(RegComnd, 32), "32: Enable Error signal - ERR/Dout");
    EXPECT_EQ(describeRegisterValue(RegKp, 250), "250");

    ParameterSet other = drive;
    other.model = 6302;
    // Only the models count: these two sets differ in Kp and Config but are both model 6301, so
    // there is nothing to ask.
    EXPECT_FALSE(modelMismatchQuestion(wanted, "the file", drive));
    const std::optional<QString> question = modelMismatchQuestion(other, "the file", drive);
    ASSERT_TRUE(question);
    // The label given describes the first set, while the axis named is that of the second one, the
    // drive.
    EXPECT_TRUE(question->startsWith("the file comes from a drive of model 6302; the drive on axis 4 is model 6301."))
        << question->toStdString();
}

} // namespace
} // namespace zephan
