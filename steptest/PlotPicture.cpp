/*
 * Draws points, lines and text into an off-screen image, which paintEvent copies to the widget.
 * Each drawing call turns user coordinates into pixels with the scale of that moment, so setScale
 * has to come before the drawing it is meant for and does not move what is already there. The
 * drawing calls end in update(), which only schedules the repaint.
 */
#include "steptest/PlotPicture.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace zephan {

namespace {

// One axis: user value -> pixel index, `first` at pixel 0, `last` at pixels-1.
int toPixel(double value, double first, double last, int pixels)
{
    // An empty range would divide by zero below, so its values land on pixel 0.
    if (first == last || pixels < 2) return 0;
    // A reversed range needs no case of its own: from 100 down to -100 over 201 pixels, the value
    // 50 gives -50 * 200 / -200 = pixel 50.
    const double p = (value - first) * (pixels - 1) / (last - first);
    // Far-off values are kept well inside int so the painter clips them.
    return static_cast<int>(std::lround(std::clamp(p, -1.0e6, 1.0e6)));
}

// Drawing is aliased and one pixel wide, so a colour lands on the pixels exactly.
void useSolidPen(QPainter& painter, QColor colour)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 1));
}

} // namespace

QPoint UserScale::toDevice(QPointF user, QSize pixels) const
{
    return {toPixel(user.x(), left, right, pixels.width()), toPixel(user.y(), top, bottom, pixels.height())};
}

PlotPicture::PlotPicture(QSize pixels, QWidget* parent) : QWidget(parent), image_(pixels, QImage::Format_RGB32)
{
    setFixedSize(pixels);
    // The image is opaque and fills the fixed-size widget, so Qt need not erase the background
    // before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont("Arial", 8));
    image_.fill(Qt::white);
}

void PlotPicture::clear()
{
    image_.fill(Qt::white);
    printed_.clear();
    update();
}

void PlotPicture::setScale(const UserScale& scale) { scale_ = scale; }

void PlotPicture::drawPoint(QPointF at, QColor colour)
{
    QPainter painter(&image_);
    useSolidPen(painter, colour);
    painter.drawPoint(device(at));
    update();
}

void PlotPicture::drawLine(QPointF from, QPointF to, QColor colour)
{
    QPainter painter(&image_);
    useSolidPen(painter, colour);
    painter.drawLine(device(from), device(to));
    update();
}

void PlotPicture::drawPolyline(std::span<const QPointF> points, QColor colour)
{
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const QPointF& p : points) polygon << device(p);
    QPainter painter(&image_);
    useSolidPen(painter, colour);
    painter.drawPolyline(polygon);
    update();
}

void PlotPicture::printLines(QPointF at, const QStringList& lines)
{
    QPainter painter(&image_);
    useSolidPen(painter, Qt::black);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    QPoint topLeft = device(at);
    for (const QString& line : lines) {
        // drawText places the baseline, so the ascent is added to put the top of the line at
        // topLeft.
        painter.drawText(topLeft + QPoint(0, metrics.ascent()), line);
        topLeft.ry() += metrics.lineSpacing();
        printed_ << line;
    }
    update();
}

void PlotPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

} // namespace zephan
