/*
 * Draws a plot into a PNG or PDF through a QSaveFile, which replaces the target only on commit, so
 * a failed drawing leaves an existing file as it was.
 */
#include "workbench/PlotFile.h"

#include <qcustomplot.h>

#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>

namespace zephan {

QString savePlotFile(QCustomPlot& plot, const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != "png" && suffix != "pdf")
        return QString("Could not write %1: give it the suffix .png or .pdf").arg(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString("Could not write %1: %2").arg(path, file.errorString());
    bool drawn = false;
    if (suffix == "png") {
        drawn = plot.toPixmap().save(&file, "PNG");
    } else {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QSizeF(plot.width(), plot.height()), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        // At 72 dots per inch a dot is one point, so a plot of 800 x 600 pixels fills its 800 x
        // 600 point page exactly.
        writer.setResolution(72);
        // Painter, then writer, end with this block, which finishes the PDF before the commit
        // below.
        QCPPainter painter(&writer);
        drawn = painter.isActive();
        if (drawn) plot.toPainter(&painter, plot.width(), plot.height());
    }
    if (!drawn) {
        file.cancelWriting();
        return QString("Could not write %1: the picture could not be drawn").arg(path);
    }
    if (!file.commit()) return QString("Could not write %1: %2").arg(path, file.errorString());
    return {};
}

} // namespace zephan
