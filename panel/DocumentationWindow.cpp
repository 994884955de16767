#include "panel/DocumentationWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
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

void showDocumentation(QWidget* parent)
{
    auto* browser = parent->findChild<QTextBrowser*>(WindowName);
    if (!browser) {
        const QString index = documentationIndex(QCoreApplication::applicationDirPath());
        if (index.isEmpty()) {
            QMessageBox::warning(
                parent, QStringLiteral("Documentation"),
                QStringLiteral("The documentation was not found beside the program, in %1. It is the "
                               "README and the docs folder of the source tree.")
                    .arg(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("doc"))));
            return;
        }
        browser = new QTextBrowser(parent);
        browser->setObjectName(WindowName);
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
