/*
 * Shows the README in a single text browser per parent widget. No pointer to the browser is kept:
 * it is found again among the parent's children by its object name, so a later call brings back
 * the same window on the page where the reader left it.
 */
#include "panel/DocumentationWindow.h"

#include "panel/UserPrompt.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace zephan {

namespace {
const QString WindowName = QStringLiteral("DocumentationWindow");
}

QString documentationIndex(const QString& programDir)
{
    const QString index = QDir(programDir).filePath(QStringLiteral("doc/README.md"));
    return QFileInfo(index).isFile() ? index : QString();
}

void showDocumentation(QWidget* parent, UserPrompt& prompt, const QString& programDir)
{
    auto* browser = parent->findChild<QTextBrowser*>(WindowName);
    // The file is looked for only when the window is first made; after a failure nothing is kept,
    // so the next call looks again.
    if (!browser) {
        const QString index = documentationIndex(programDir);
        if (index.isEmpty()) {
            prompt.notify(QStringLiteral("The documentation was not found beside the program, in %1. It is the "
                                         "README and the docs folder of the source tree.")
                              .arg(QDir(programDir).filePath(QStringLiteral("doc"))),
                          QStringLiteral("Documentation"));
            return;
        }
        browser = new QTextBrowser(parent);
        browser->setObjectName(WindowName);
        // Makes the browser a window of its own, though the parent still owns and deletes it.
        browser->setWindowFlags(Qt::Window);
        browser->setWindowTitle(QStringLiteral("Zephan - Documentation"));
        browser->setOpenExternalLinks(true);
        browser->resize(760, 640);
        browser->setSource(QUrl::fromLocalFile(index)); // .md pages read as Markdown, links followed
    }
    browser->show();
    browser->raise();
    browser->activateWindow();
}

} // namespace zephan
