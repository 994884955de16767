// Help > Documentation: the README and the docs pages the build ships beside
// the program (doc/ next to it), read in one window that follows the links
// between them; without them, a notice that says where they were looked for.
#include "PanelFixture.h"

#include "panel/DocumentationWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

using namespace zephan;
using namespace zephan::test;

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// What a Markdown page shows as plain text.
QString shownText(const QString& markdown)
{
    QTextDocument page;
    page.setMarkdown(markdown);
    return page.toPlainText();
}

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

TEST(Documentation, HelpShowsTheShippedReadmeAndFollowsItsLinksIntoTheDocsPages)
{
    const QString source = QStringLiteral(ZEPHAN_SOURCE_DIR);
    const QDir shipped(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("doc")));
    // The build ships the README and every docs page, as they are in the tree.
    ASSERT_TRUE(QFile::exists(shipped.filePath("README.md"))) << shipped.path().toStdString();
    EXPECT_EQ(readText(shipped.filePath("README.md")), readText(source + "/README.md"));
    const QStringList pagesInTree = filesIn(source + "/docs");
    ASSERT_FALSE(pagesInTree.isEmpty());
    for (const QString& file : pagesInTree)
        EXPECT_TRUE(QFile::exists(shipped.filePath("docs/" + file))) << file.toStdString() << " not shipped";

    Panel p;
    QAction* open = p.menuAction(fmMain::Menu::Help, "&Documentation");
    ASSERT_NE(open, nullptr);
    open->trigger();
    open->trigger();
    const auto browsers = p.window->findChildren<QTextBrowser*>(QStringLiteral("DocumentationWindow"));
    ASSERT_EQ(browsers.size(), 1) << "one window, raised again";
    QTextBrowser* browser = browsers.front();
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(browser->isWindow());
    EXPECT_TRUE(p.prompt.shown.empty());
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(shipped.filePath("README.md")));
    const QString readme = readText(source + "/README.md");
    EXPECT_EQ(browser->toPlainText(), shownText(readme)) << "the README, read as Markdown";

    // Each page the README links to opens as that page: a click on a link
    // resolves it against the page shown.
    const QRegularExpression link(QStringLiteral(R"(\]\((docs/[^)#]+\.md)[^)]*\))"));
    QStringList pages;
    for (const QRegularExpressionMatch& m : link.globalMatch(readme))
        if (!pages.contains(m.captured(1))) pages << m.captured(1);
    ASSERT_FALSE(pages.isEmpty()) << "the README links to its docs pages";
    for (const QString& page : pages) {
        browser->setSource(browser->source().resolved(QUrl(page)));
        EXPECT_EQ(browser->toPlainText(), shownText(readText(source + '/' + page))) << page.toStdString();
        browser->backward();
        EXPECT_EQ(browser->source(), QUrl::fromLocalFile(shipped.filePath("README.md"))) << page.toStdString();
    }
    EXPECT_EQ(p.link.count('W'), 0) << "reading the documentation writes nothing";
}

TEST(Documentation, WithoutTheShippedPagesItSaysWhereItLookedAndOpensNothing)
{
    QTemporaryDir program; // a program without its doc folder
    ASSERT_TRUE(program.isValid());
    EXPECT_TRUE(documentationIndex(program.path()).isEmpty());
    Panel p;
    showDocumentation(p.window.get(), p.prompt, program.path());
    ASSERT_EQ(p.prompt.shown.size(), 1u);
    const ScriptedPrompt::Shown& said = p.prompt.shown.front();
    EXPECT_EQ(said.kind, 'N');
    EXPECT_EQ(said.title, "Documentation");
    EXPECT_TRUE(said.text.startsWith("The documentation was not found beside the program, in " +
                                     QDir(program.path()).filePath("doc")))
        << said.text.toStdString();
    EXPECT_TRUE(p.window->findChildren<QTextBrowser*>().isEmpty());

    // The docs folder alone is not enough: the README is where reading begins.
    ASSERT_TRUE(QDir(program.path()).mkpath("doc/docs"));
    EXPECT_TRUE(documentationIndex(program.path()).isEmpty());
    // With it, that README opens.
    QFile readme(QDir(program.path()).filePath("doc/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.write("# Elsewhere\n\nA copied program.\n");
    readme.close();
    showDocumentation(p.window.get(), p.prompt, program.path());
    EXPECT_EQ(p.prompt.shown.size(), 1u) << "no second notice";
    auto* browser = p.window->findChild<QTextBrowser*>(QStringLiteral("DocumentationWindow"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("A copied program.")) << browser->toPlainText().toStdString();
}

} // namespace
