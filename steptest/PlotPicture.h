#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <span>

namespace zephan {

// A user coordinate system over a picture of a given pixel size: `left` maps
// to the first pixel column and `right` to the last, `top` to the first row
// and `bottom` to the last. `top` may be greater than `bottom`, which turns
// the vertical axis.
struct UserScale {
    double left = 0, top = 0, right = 1, bottom = 1;

    QPoint toDevice(QPointF user, QSize pixels) const;
};

// A picture area: draws into an image through a user coordinate system and
// shows that image, so what was drawn survives being covered.
class PlotPicture : public QWidget {
    Q_OBJECT
public:
    PlotPicture(QSize pixels, QWidget* parent = nullptr);

    // White everywhere; the scale stays.
    void clear();
    void setScale(const UserScale& scale);

    void drawPoint(QPointF at, QColor colour);
    void drawLine(QPointF from, QPointF to, QColor colour);
    // Lines joining successive points.
    void drawPolyline(std::span<const QPointF> points, QColor colour);
    // Text lines one below the other, the first with its top-left at `at`.
    void printLines(QPointF at, const QStringList& lines);

    const QImage& image() const { return image_; }
    // The lines printed since the last clear, in order.
    const QStringList& printed() const { return printed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint device(QPointF user) const { return scale_.toDevice(user, image_.size()); }

    QImage image_;
    UserScale scale_;
    QStringList printed_;
};

} // namespace zephan
