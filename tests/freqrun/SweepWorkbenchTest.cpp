// The window's runs without a drive: overlaid on the plots, announced to a
// side pane, saved and opened again, exported; an opened file with a fault
// is refused whole.
#include "freqrun/SweepWorkbench.h"
#include "SweepFixtures.h"
#include "freqresp/SweepCsv.h"
#include "freqrun/BodePlot.h"
#include "freqrun/FrequencyResponseWindow.h"
#include "freqrun/SweepRunFile.h"
#include "session/Session.h"
#include "support/NamedChild.h"
#include "support/RecordingLink.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zephan;
using zephan::test::namedChild;

namespace {

// A file that cannot be opened gives an empty array, so a missing export fails the comparisons
// below instead of needing a check of its own. Without the text flag the bytes come as they are
// stored, line ends included.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Kp 80 and 5 points occur in no other run of these tests, so this run can be told apart in the
// list of announced gains, in the legend and by the length of its curve.
SweepRecord stopped()
{
    SweepRecord r = test::modelSweep(40.0, 80, 5);
    r.response.sweep.outcome = freqresp::SweepOutcome::Stopped;
    r.response.sweep.message = "stopped after 5 points";
    return r;
}

TEST(SweepWorkbench, OverlaysTheRunsAndAnnouncesTheCompletedOnesToASidePane)
{
    test::RecordingLink link;
    Session session(link);
    FrequencyResponseWindow window(session);
    // The pane is made without a parent and is not deleted here: addSidePane has to put it into
    // the window's tree, and Qt deletes children with their parent.
    auto* pane = new QWidget;
    window.addSidePane(pane);
    EXPECT_TRUE(window.isAncestorOf(pane)) << "the window owns it";
    std::vector<int32_t> announced; // Kp of each response the pane heard of
    QObject::connect(&window, &FrequencyResponseWindow::responseChosen,
                     [&](const FrequencyResponse& r) { announced.push_back(r.gains.kp); });

    SweepWorkbench& bench = *window.workbench();
    bench.addRun(test::modelSweep(60.0, 100));
    bench.addRun(stopped());
    bench.addRun(test::modelSweep(120.0, 200));
    EXPECT_EQ(announced, (std::vector<int32_t>{100, 200})) << "a stopped run is shown, not announced";

    auto* table = namedChild<QTableWidget>(&window, "SweepRuns");
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("#3")) << "newest on top";
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("#2 (incomplete)"));
    // With the newest on top, row 2 is run #1 with Kp 100. The last gain announced before was 200,
    // so the 100 can only come from this selection.
    table->selectRow(2);
    EXPECT_EQ(announced.back(), 100) << "the run selected";

    // Two columns by default, a third with L; a graph line per run and row.
    BodePlot& plot = *bench.plot();
    // Each quantity takes two plots, so S and T make 4, and L added makes 6.
    EXPECT_EQ(plot.axisRectCount(), 4);
    // Zoomed in on one plot, all frequency axes follow; Fit shows every run whole again.
    const QCPRange whole = plot.axisRect(3)->axis(QCPAxis::atBottom)->range();
    // The points run from exactly 1 to 100 Hz, so a range that shows them whole leaves a little
    // room on both sides.
    EXPECT_LT(whole.lower, 1.0);
    EXPECT_GT(whole.upper, 100.0);
    // The range is set on the first plot and read on the last, which shows that the axes are
    // linked across rows and columns.
    plot.axisRect(0)->axis(QCPAxis::atBottom)->setRange(10.0, 20.0);
    EXPECT_EQ(plot.axisRect(3)->axis(QCPAxis::atBottom)->range(), QCPRange(10.0, 20.0));
    // A click runs its handlers before it returns, so the range can be read at once without an
    // event loop.
    namedChild<QPushButton>(&window, "btFitBode")->click();
    EXPECT_EQ(plot.axisRect(3)->axis(QCPAxis::atBottom)->range(), whole);
    // The plots are asked for again by index after every change of the check boxes, as pointers
    // kept from before need not outlive a new layout.
    namedChild<QCheckBox>(&window, "CheckShowL")->setChecked(true);
    EXPECT_EQ(plot.axisRectCount(), 6);
    namedChild<QCheckBox>(&window, "CheckShowT")->setChecked(false);
    EXPECT_EQ(plot.axisRectCount(), 4);
    QStringList names;
    // Each run is named once although it is drawn in several plots, oldest first, and the marks
    // come after the runs. Legend items that belong to no plottable give a null cast and are
    // passed over.
    for (int i = 0; i < plot.legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i)))
            names << item->plottable()->name();
    EXPECT_EQ(names,
              (QStringList{"#1  Kp 100  Ki 0  Kd 0  Kdi 3", "#2  Kp 80  Ki 0  Kd 0  Kdi 3",
                           "#3  Kp 200  Ki 0  Kd 0  Kdi 3", "at the travel limit", "amplitude held by the current"}));
    // None picked: the plot says so, and a pick brings the curves back.
    namedChild<QCheckBox>(&window, "CheckShowS")->setChecked(false);
    namedChild<QCheckBox>(&window, "CheckShowL")->setChecked(false);
    // With no quantity picked the legend goes along with the plots, so code that reads it has to
    // expect a null pointer.
    EXPECT_EQ(plot.axisRectCount(), 0);
    EXPECT_EQ(plot.legend, nullptr);
    namedChild<QCheckBox>(&window, "CheckShowT")->setChecked(true);
    EXPECT_EQ(plot.axisRectCount(), 2);
    // Eleven points is the length of a full model sweep; the stopped run has only 5.
    EXPECT_EQ(plot.graph(0)->dataCount(), 11);
}

TEST(SweepWorkbench, SavesAndOpensTheRunsAndRefusesAFaultyFileWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SweepWorkbench saved;
    saved.addRun(test::modelSweep(60.0, 100));
    saved.addRun(test::modelSweep(120.0, 200));
    const QString path = dir.filePath(QStringLiteral("runs.csv"));
    ASSERT_TRUE(saved.saveRunSet(path)) << saved.message().toStdString();

    SweepWorkbench opened;
    // This bench already holds a run of its own, which shows that opening a file adds to the runs
    // and does not replace them. The two from the file therefore sit at indexes 1 and 2, hence the
    // k + 1 below.
    opened.addRun(stopped());
    ASSERT_TRUE(opened.openRunSet(path)) << opened.message().toStdString();
    ASSERT_EQ(opened.runs().runs().size(), 3u);
    for (size_t k = 0; k < 2; ++k) {
        // A copy is taken because the source has to be cleared before comparing: opening fills it
        // with the file's name and the run's number, which the saved run does not have.
        SweepRecord back = opened.runs().runs()[k + 1].record;
        EXPECT_EQ(back.source, "runs.csv #" + std::to_string(k + 1));
        back.source.clear();
        EXPECT_EQ(back, saved.runs().runs()[k].record);
    }

    // One faulty line: nothing of the file is added, and the window says where.
    QByteArray text = contents(path);
    text.replace("outcome=completed", "outcome=unknown");
    const QString faulty = dir.filePath(QStringLiteral("faulty.csv"));
    QFile out(faulty);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(text) == text.size());
    // Closing flushes what QFile still buffers; without it openRunSet could read a shorter file
    // and report another fault.
    out.close();
    EXPECT_FALSE(opened.openRunSet(faulty));
    EXPECT_EQ(opened.runs().runs().size(), 3u);
    // The message carries the path as it was passed in, followed by the parser's own text with the
    // line and the key.
    EXPECT_TRUE(opened.message().startsWith(QStringLiteral("Could not read %1: line 2: \"outcome\"").arg(faulty)))
        << opened.message().toStdString();
}

TEST(SweepWorkbench, ExportsTheSelectedRunsAsCsvAndThePlotsAsPictures)
{
    QTemporaryDir dir;
    SweepWorkbench bench;
    bench.addRun(test::modelSweep(60.0, 100));
    bench.addRun(test::modelSweep(120.0, 200));
    // The bench is never shown, so it gets its size by hand before the pictures are made.
    bench.resize(900, 700);

    const QString csv = dir.filePath(QStringLiteral("sweep.csv"));
    // The test has picked no row yet and both runs are written. The path is then only a pattern:
    // sweep.csv becomes sweep-run1.csv and sweep-run2.csv, with the run's number and not its
    // index.
    ASSERT_TRUE(bench.exportCsv(csv)) << bench.message().toStdString();
    EXPECT_FALSE(QFile::exists(csv)) << "two runs: a file each";
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("sweep-run2.csv"))),
              QByteArray::fromStdString(freqresp::sweepCsv(bench.runs().runs()[1].record.response.sweep)));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("sweep-run1.csv"))));
    // Row 0 is the newest run, #2, which is index 1 in the set. A single run goes to the very path
    // given.
    namedChild<QTableWidget>(&bench, "SweepRuns")->selectRow(0);
    ASSERT_TRUE(bench.exportCsv(csv));
    EXPECT_EQ(contents(csv),
              QByteArray::fromStdString(freqresp::sweepCsv(bench.runs().runs()[1].record.response.sweep)));

    ASSERT_TRUE(bench.savePlot(dir.filePath(QStringLiteral("bode.png")))) << bench.message().toStdString();
    // The ending of the name decides the format. The first bytes of the file are compared, so a
    // picture in the wrong format under the right name would fail.
    EXPECT_TRUE(contents(dir.filePath(QStringLiteral("bode.png"))).startsWith("\x89PNG"));
    ASSERT_TRUE(bench.savePlot(dir.filePath(QStringLiteral("bode.pdf"))));
    EXPECT_TRUE(contents(dir.filePath(QStringLiteral("bode.pdf"))).startsWith("%PDF"));
    // An ending that is neither of the two makes the save return false, and the message names
    // those that work.
    EXPECT_FALSE(bench.savePlot(dir.filePath(QStringLiteral("bode.gif"))));
    EXPECT_TRUE(bench.message().contains(QStringLiteral(".png or .pdf")));
}

} // namespace
