// Parameter sets over the real link library and the virtual bench: saved
// from the drive, loaded back with a preview, compared, copied between axes.
// The bench's trace shows that exactly the changed registers were written,
// and that a refused file or question writes nothing.
#include "PanelOnBench.h"
#include "panel/ParameterSetCommands.h"
#include "paramsets/ParameterSetFile.h"
#include "paramsets/ParameterSetFormat.h"
#include "paramsets/ParameterTransfer.h"
#include "paramsets/ParameterTransferRun.h"
#include "support/ScriptedParameterDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

namespace zephan::test {
namespace {

using WrittenValue = std::pair<int32_t, int64_t>;

// Each test gets its own folder, bench, window and scripted dialogs. A test scripts the answers in
// `dialogs`, runs one of the `commands`, then compares what the dialogs recorded with the writes
// in the bench's trace.
class ParameterSetsOnBench : public ::testing::Test {
protected:
    explicit ParameterSetsOnBench(const QString& options = {}) : bench(options) {}

    // The panel's timer is stopped, so the first reload from the drive finishes only through the
    // ticks run here. A failed ASSERT in SetUp keeps the test body from running on a panel that
    // has not loaded.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(bench.pollUntil([&] { return !bench.context.ReloadPending; }));
    }

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // ASSERT needs a function returning void, and its failure leaves this helper only; the calling
    // test goes on with its next line.
    void save(const QString& file)
    {
        dialogs.fileToSave = file;
        commands.saveParameters();
        ASSERT_FALSE(dialogs.last().problem) << dialogs.last().text.toStdString();
    }

    // Replaces the editor's text as a user would: the selection makes the first key overwrite the
    // old value, since otherwise "250" would be added to what is there, and Enter finishes the
    // entry.
    void typeInto(const char* editor, const char* text)
    {
        auto* edit = bench.child<QLineEdit>(editor);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Enter);
    }

    // The writes on `axis` in the trace from line `from` on.
    std::vector<WrittenValue> writesSince(size_t from, int axis = 4) const
    {
        // `from` is an index into the whole trace, taken as trace().size() just before a command.
        // Writes made while preparing the test, such as typed values, lie before it and are not
        // counted.
        std::vector<WrittenValue> writes;
        const std::vector<TraceEntry> trace = bench.trace();
        for (size_t i = from; i < trace.size(); ++i)
            if (trace[i].kind == 'W' && trace[i].axis == axis) writes.push_back({trace[i].reg, trace[i].value});
        return writes;
    }

    // The order of these members matters: `commands` is built from `bench.session` and `dialogs`,
    // so both must be declared above it. Destruction runs the other way, and the commands go
    // before what they refer to.
    QTemporaryDir folder;
    PanelOnBench bench;
    ScriptedParameterDialogs dialogs;
    ParameterSetCommands commands{bench.session, dialogs};
};

TEST_F(ParameterSetsOnBench, LoadingWritesExactlyTheChangedRegistersAndThePanelShowsTheFile)
{
    save(path("axis4.json"));
    // The drive is expected to start with this mode; the preview and the final write below both
    // compare against it.
    const int32_t savedMode = FactoryDefaults[8].value;

    // These edits move the drive away from the saved file in four registers: Kp 100 to 250, Ki 0
    // to 7, Kd 0 to 40, and the loop code inside the mode register.
    typeInto("EditFieldKp", "250");
    typeInto("EditFieldKi", "7");
    typeInto("EditFieldKd", "40");
    bench.child<QComboBox>("PopupMenuServoLoopTime")->setCurrentIndex(5);
    // Only the loop code differs between the two modes, so the expected value is built from the
    // saved one instead of being written out.
    const int32_t changedMode = withLoopCode(savedMode, 5);

    // Compare first: the same rows as the load's preview, and nothing written.
    const std::vector<ParameterChange> expected = {
        {RegKp, 250, 100}, {RegKi, 7, 0}, {RegKd, 40, 0}, {RegMode, changedMode, savedMode}};
    dialogs.fileToOpen = path("axis4.json");
    // Marked after the edits, because typing has already written to the drive and the comparison
    // must add nothing to that.
    size_t mark = bench.trace().size();
    commands.compareWithFile();
    ASSERT_EQ(dialogs.previews.size(), 1u);
    EXPECT_FALSE(dialogs.previews[0].writes);
    EXPECT_EQ(dialogs.previews[0].changes, expected);
    EXPECT_TRUE(writesSince(mark).empty());

    // The compare above ran without this consent; the load needs it to get past its preview.
    dialogs.agreeToWrite = true;
    mark = bench.trace().size();
    commands.loadParameters();
    // The dialogs keep every preview: the compare's is at index 0, so the load's is the second.
    ASSERT_EQ(dialogs.previews.size(), 2u);
    EXPECT_TRUE(dialogs.previews[1].writes);
    EXPECT_EQ(dialogs.previews[1].changes, expected);
    // The writes come in the order of the preview's rows and carry the file's values, for instance
    // 100 for Kp where the drive held 250.
    EXPECT_EQ(writesSince(mark),
              (std::vector<WrittenValue>{{RegKp, 100}, {RegKi, 0}, {RegKd, 0}, {RegMode, savedMode}}));
    EXPECT_FALSE(dialogs.last().problem) << dialogs.last().text.toStdString();
    EXPECT_TRUE(dialogs.last().text.contains("Nothing was stored in EEPROM"));
    EXPECT_EQ(dialogs.saveOffers, (std::vector<int32_t>{4})) << "declined: nothing saved";

    // The panel reloads and shows what the drive now holds: the file's values.
    ASSERT_TRUE(bench.context.ReloadPending);
    // The load only marks the panel for a reload; the editors show the new values once the ticks
    // have read them back.
    ASSERT_TRUE(bench.pollUntil([&] { return !bench.context.ReloadPending; }));
    EXPECT_EQ(bench.kpText(), "100");
    EXPECT_EQ(bench.child<QLineEdit>("EditFieldKi")->text(), "0");
    EXPECT_EQ(bench.child<QLineEdit>("EditFieldKd")->text(), "0");
    EXPECT_EQ(bench.child<QComboBox>("PopupMenuServoLoopTime")->currentIndex(), loopCode(savedMode));

    // Nothing differs any more: a second load writes nothing.
    mark = bench.trace().size();
    commands.loadParameters();
    // Still two previews: with no differences the load does not even ask, although consent is
    // still set.
    EXPECT_EQ(dialogs.previews.size(), 2u);
    EXPECT_TRUE(writesSince(mark).empty());
    // finish() closes the window and the link, so this loop must come last. It looks at the trace
    // from the opening on, not just from the last mark.
    for (const TraceEntry& t : bench.finish()) EXPECT_NE(t.reg, RegEepromSave) << "a load stored to EEPROM";
}

TEST_F(ParameterSetsOnBench, TheCommandRegisterKeepsItsOtherBitsAndNeverResets)
{
    save(path("axis4.json"));
    ParameterSet set = *loadParameterFile(path("axis4.json")).set;
    // Index 10 of the set is the command register's value, as the single expected write below
    // shows. The file asks for 128 + 32 = 160.
    set.values[10] = 128 | 32; // "motor hold" and "ERR/Dout" checked
    ASSERT_FALSE(saveParameterFile(path("command.json"), set));
    constexpr int32_t OtherBits = 16 | 2 | 1; // B4, B1, B0 without check boxes
    // Written straight through the link, past the panel, and before the mark, so that the drive
    // holds bits the file knows nothing about.
    bench.linkOnBench.link.write(4, RegComnd, OtherBits);

    dialogs.fileToOpen = path("command.json");
    dialogs.agreeToWrite = true;
    const size_t mark = bench.trace().size();
    commands.loadParameters();
    // The file's 160 and the drive's 19 (16 + 2 + 1) are merged into one write of 179. Writing the
    // file's value alone would clear the three other bits.
    EXPECT_EQ(writesSince(mark), (std::vector<WrittenValue>{{RegComnd, 128 | 32 | OtherBits}}));
}

TEST_F(ParameterSetsOnBench, AFileOfAnotherModelWritesNothingWhenTheAnswerIsNo)
{
    save(path("axis4.json"));
    ParameterSet set = *loadParameterFile(path("axis4.json")).set;
    set.model = 6302;
    // A value that differs from the drive's gives the load something to write; without it an empty
    // trace would prove nothing.
    set.values[0] = 999;
    ASSERT_FALSE(saveParameterFile(path("other.json"), set));

    dialogs.fileToOpen = path("other.json");
    // Consent to the preview is given on purpose: only the answer about the model can now be what
    // stops the load.
    dialogs.agreeToWrite = true;
    dialogs.differentModelAnswer = false;
    const size_t mark = bench.trace().size();
    commands.loadParameters();
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].contains("model 6302")) << dialogs.questions[0].toStdString();
    EXPECT_TRUE(dialogs.questions[0].contains("model 6301")) << dialogs.questions[0].toStdString();
    // The model question comes before the preview, so a "no" there means that no preview is shown.
    EXPECT_TRUE(dialogs.previews.empty());
    EXPECT_TRUE(writesSince(mark).empty());
    EXPECT_EQ(dialogs.last().text, "Nothing was written.");
}

// Each bad file: its message, and not one write.
struct BadFile {
    const char* name;
    // Takes the text by value, so each case starts from the unchanged good file. A nullptr leaves
    // the function empty, which means that no text is written for this case.
    std::function<QByteArray(QByteArray)> edit; // from the good file's text
    // Matched as a part of the message, not as the whole of it.
    const char* message;
};

// Replaces every occurrence and returns the text unchanged if `from` is not found. The case would
// then load a good file and fail on its missing message, so the patterns must follow the saved
// file's exact spacing.
QByteArray replaced(QByteArray json, const char* from, const char* to) { return json.replace(from, to); }

TEST_F(ParameterSetsOnBench, EveryBadFileGivesItsMessageAndWritesNothing)
{
    save(path("good.json"));
    QFile good(path("good.json"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray json = good.readAll();
    // Several cases below edit this text to spoil Kp. The line break in the pattern keeps a value
    // such as 1000 from matching, and the count of one ensures that no other register is changed
    // along with it.
    ASSERT_EQ(json.count("\"value\": 100\n"), 1) << json.toStdString(); // Kp alone

    // Each case breaks one thing and leaves the rest good, so the message can have one cause only.
    // 32768 is one above the upper limit, and the blanks added in "huge" are still valid JSON,
    // which leaves the size as the sole reason.
    const BadFile cases[] = {
        {"missing", nullptr, "does not exist"},
        {"unreadable", nullptr, "cannot be read"},
        {"not json", [](QByteArray) { return QByteArray("Kp=100\n"); }, "not a Zephan parameter file"},
        {"other json", [](QByteArray) { return QByteArray("{\"Kp\": 100}"); }, "not a Zephan parameter file"},
        {"newer version", [](QByteArray j) { return replaced(j, "\"formatVersion\": 1", "\"formatVersion\": 2"); },
         "format version 2, newer"},
        {"unknown register", [](QByteArray j) { return replaced(j, "\"Kd\":", "\"Kdx\":"); },
         "Unknown register \"Kdx\""},
        {"register left out",
         [](QByteArray j) {
             // Cuts the whole entry, from its key through the closing brace and one character
             // more, the comma. With the key at 500 and the brace at 540, 540 + 2 - 500 = 42
             // characters go, and the rest still parses.
             const qsizetype at = j.indexOf("\"KdIndex\"");
             return j.remove(at, j.indexOf('}', at) + 2 - at);
         },
         "KdIndex (25) is missing"},
        {"out of range", [](QByteArray j) { return replaced(j, "\"value\": 100\n", "\"value\": 32768\n"); },
         "Kp (34): 32768 is outside 0..32767"},
        {"wrong type", [](QByteArray j) { return replaced(j, "\"value\": 100\n", "\"value\": \"100\"\n"); },
         "must be a whole number, not text"},
        {"fraction", [](QByteArray j) { return replaced(j, "\"value\": 100\n", "\"value\": 100.5\n"); },
         "must be a whole number, not 100.5"},
        {"wrong number", [](QByteArray j) { return replaced(j, "\"register\": 34", "\"register\": 35"); },
         "Kp is register 34, not 35"},
        {"duplicate key", [](QByteArray j) { return replaced(j, "\"Kp\": {", "\"Kp\": {\"value\": 5, "); },
         "\"value\" appears twice"},
        {"huge", [](QByteArray j) { return j + QByteArray(ParameterFileMaxBytes, ' '); }, "too large"},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        const QString file = path(bad.name);
        if (bad.edit) {
            // `out` lives only in this block, so the file is closed and its text flushed before
            // the load reads it.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bad.edit(json));
        } else if (QByteArray(bad.name) == "unreadable") {
            ASSERT_TRUE(QDir(folder.path()).mkdir(bad.name)); // a folder: no file to read
        }
        dialogs.fileToOpen = file;
        dialogs.agreeToWrite = true;
        const size_t mark = bench.trace().size();
        commands.loadParameters();
        EXPECT_TRUE(dialogs.last().problem);
        EXPECT_TRUE(dialogs.last().text.contains(QLatin1String(bad.message))) << dialogs.last().text.toStdString();
        EXPECT_TRUE(dialogs.last().text.contains("Nothing was written")) << dialogs.last().text.toStdString();
        // The dialogs are shared by all cases and never cleared, so a preview in one case would
        // fail the later ones too.
        EXPECT_TRUE(dialogs.previews.empty());
        EXPECT_TRUE(writesSince(mark).empty());
    }
}

TEST_F(ParameterSetsOnBench, CopyingReadsOneAxisAndWritesTheDifferencesToTheOther)
{
    typeInto("EditFieldKp", "321");
    typeInto("EditFieldKdi", "5");
    // Source first, then target: axis 4 is read and axis 1 is written.
    dialogs.axes = AxisPair{4, 1};
    dialogs.differentModelAnswer = true; // axis 1 holds model 6302
    dialogs.agreeToWrite = true;
    const size_t mark = bench.trace().size();
    commands.copyToAxis();
    ASSERT_EQ(dialogs.previews.size(), 1u);
    // Each row holds the register, the target's present value and the new one: axis 1 has Kp 100
    // and gets 321.
    EXPECT_EQ(dialogs.previews[0].changes, (std::vector<ParameterChange>{{RegKp, 100, 321}, {RegKdi, 3, 5}}));
    EXPECT_EQ(writesSince(mark, 1), (std::vector<WrittenValue>{{RegKp, 321}, {RegKdi, 5}}));
    // The typed values were written to axis 4 before the mark; the copy itself only reads that
    // axis.
    EXPECT_TRUE(writesSince(mark, 4).empty());
    EXPECT_FALSE(bench.context.ReloadPending) << "the panel shows axis 4, which did not change";
    EXPECT_EQ(bench.linkOnBench.link.read(1, RegKp), 321);
}

TEST_F(ParameterSetsOnBench, TheMenusOfferTheCommandsBesideWhatWasThere)
{
    QStringList file, tools;
    for (QAction* action : bench.window->menu(fmMain::Menu::File)->actions()) file << action->text();
    for (QAction* action : bench.window->menu(fmMain::Menu::Tools)->actions()) tools << action->text();
    // The whole File menu is compared in order, the empty text being the separator. The Tools menu
    // is only searched for the new entry, so other entries may change there.
    EXPECT_EQ(file, (QStringList{"&Save parameters...", "&Load parameters...", "&Compare with file...", "", "E&xit"}));
    EXPECT_TRUE(tools.contains("Copy parameters to another &axis...")) << tools.join('|').toStdString();
}

TEST_F(ParameterSetsOnBench, NoDriveToReadGivesAMessageAndNoFile)
{
    bench.context.CurrentAxis = 3; // the bench has no drive there
    dialogs.fileToSave = path("empty.json");
    commands.saveParameters();
    EXPECT_TRUE(dialogs.last().problem);
    EXPECT_TRUE(dialogs.last().text.startsWith("No drive answers on axis 3.")) << dialogs.last().text.toStdString();
    // The drive must be read before the file is created, or a failed save would leave an empty
    // file behind.
    EXPECT_FALSE(QFile::exists(path("empty.json")));
}

// The drive is unplugged for good after the set was read and two of four
// changes were written: the transfer stops and says so.
TEST(ParameterTransferOnBench, ADriveUnpluggedMidTransferStopsItAndTheReportNamesWhatWasWritten)
{
    // Frames on axis 4: the model read on opening, the set read (14 frames),
    // then a model check and a write per change: deaf from frame 20 on, the
    // check before the third write.
    RealLinkOnBench bench(QStringLiteral("unplug4=19f"));
    TuningContext context;
    ASSERT_TRUE(bench.openOnKnownDrive(4, context));
    const ParameterSetResult drive = readParameterSet(bench.link, 4);
    ASSERT_TRUE(drive.set) << drive.error.toStdString();
    ParameterSet wanted = *drive.set;
    // Indexes 0, 1, 2 and 5 of the set are Kp, Ki, Kd and Kdi, as the report below names them. All
    // four values must differ from the drive's, since an equal one would drop out of the changes.
    wanted.values[0] = 200;
    wanted.values[1] = 3;
    wanted.values[2] = 30;
    wanted.values[5] = 4;
    const std::vector<ParameterChange> changes = diffParameterSets(*drive.set, wanted);
    // The frame count depends on this: 1 + 14 frames up to here and 2 for each of two changes make
    // 19, so the third change's check is the first frame without an answer.
    ASSERT_EQ(changes.size(), 4u);

    const WriteReport report = writeParameterChanges(bench.link, 4, drive.set->model, changes);
    // Closing the link ends the trace, which is read further down.
    bench.link.close();
    EXPECT_FALSE(report.ok());
    // The two lists split the four changes in their order, with the register whose check failed
    // opening the second.
    EXPECT_EQ(report.written, (std::vector<int32_t>{RegKp, RegKi}));
    EXPECT_EQ(report.notWritten, (std::vector<int32_t>{RegKd, RegKdi}));
    const QString summary = report.summary(4);
    EXPECT_TRUE(summary.contains("No drive answers on axis 4.")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Written: Kp, Ki")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Not written: Kd, KdIndex")) << summary.toStdString();

    std::vector<WrittenValue> writes;
    for (const TraceEntry& t : bench.trace())
        if (t.kind == 'W') writes.push_back({t.reg, t.value});
    // The model check precedes its write, so Kd's write never reached the wire.
    EXPECT_EQ(writes, (std::vector<WrittenValue>{{RegKp, 200}, {RegKi, 3}}));
}

// A transfer run holds the link from its start to its last frame, and a stop
// ends it between two registers: the writes before it are on the wire and in
// the report, the rest are named as not written, and the link is free again.
TEST(ParameterTransferRunOnBench, AStopEndsItBetweenRegistersAndTheReportSaysWhatWasWritten)
{
    RealLinkOnBench bench(QStringLiteral("access=50000")); // a frame takes milliseconds
    Session session(bench.link);
    ASSERT_TRUE(bench.openOnKnownDrive(4, session.context()));
    ParameterTransferRun transfer(session);
    int finished = 0;
    QObject::connect(&transfer, &ParameterTransferRun::finished, [&] { ++finished; });

    ASSERT_TRUE(transfer.startRead(4));
    // While the transfer runs, neither another user of the session nor a second transfer gets the
    // link; both are turned away at once.
    EXPECT_FALSE(session.acquire(QStringLiteral("test"), LeaseKind::Handler)) << "the link is the transfer's";
    EXPECT_FALSE(transfer.startRead(1)) << "one transfer at a time";
    ASSERT_TRUE(transfer.waitFor(-1));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(session.leased());
    const std::optional<ParameterSet> drive = transfer.readResult().set;
    ASSERT_TRUE(drive) << transfer.readResult().error.toStdString();

    ParameterSet wanted = *drive;
    wanted.values[0] = 200;
    wanted.values[1] = 3;
    wanted.values[2] = 30;
    wanted.values[5] = 4;
    const std::vector<ParameterChange> changes = diffParameterSets(*drive, wanted);
    ASSERT_EQ(changes.size(), 4u);
    // Atomic because the transfer's thread sets it while the test's thread reads it.
    std::atomic<bool> firstWritten{false};
    // The direct connection runs the lambda in the thread that emits. The test waits in a loop
    // without handling events, so a queued call would never arrive and the wait would not end.
    QObject::connect(
        &transfer, &ParameterTransferRun::progress, &transfer,
        [&](int done, int) { firstWritten = firstWritten || done >= 1; }, Qt::DirectConnection);
    const size_t mark = bench.trace().size();
    ASSERT_TRUE(transfer.startWrite(4, drive->model, changes));
    while (!firstWritten) QThread::yieldCurrentThread();
    // When stop() returns the run is over: the finished signal has been counted and the lease
    // given back, as the next lines check without any wait.
    transfer.stop();
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(session.leased());
    EXPECT_EQ(session.refusedTransactions(), 0);

    const WriteReport& report = transfer.writeReport();
    EXPECT_FALSE(report.ok());
    // Tells a requested stop from a drive that no longer answers; both leave registers unwritten.
    EXPECT_FALSE(report.driveLost);
    // How many writes get through depends on timing, from one to three, so the test fixes no
    // number. It asks for both lists to be non-empty, which notWritten[0] below also needs, and
    // for both together to give the four registers in order.
    ASSERT_FALSE(report.written.empty());
    ASSERT_FALSE(report.notWritten.empty());
    std::vector<int32_t> all = report.written;
    all.insert(all.end(), report.notWritten.begin(), report.notWritten.end());
    EXPECT_EQ(all, (std::vector<int32_t>{RegKp, RegKi, RegKd, RegKdi}));
    const QString summary = report.summary(4);
    EXPECT_TRUE(summary.contains("stopped before " + registerLabel(report.notWritten[0]))) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Not written:")) << summary.toStdString();
    bench.link.close();

    std::vector<int32_t> written;
    const std::vector<TraceEntry> trace = bench.trace();
    for (size_t i = mark; i < trace.size(); ++i)
        if (trace[i].kind == 'W') written.push_back(trace[i].reg);
    // The report must agree with the wire: the same registers in the same order, counted from the
    // mark set before the write began.
    EXPECT_EQ(written, report.written);
}

} // namespace
} // namespace zephan::test
