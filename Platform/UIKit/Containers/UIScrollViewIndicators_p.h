// The scroll view's indicator bars: a transparent child widget over the scroll view's content
// that paints up to two 3-pt bars. Shown while the offset changes and for a moment after.
// Owned by the scroll view's widget; main thread only.
#pragma once

#include <QRectF>
#include <QWidget>

namespace uik::detail {

class ScrollIndicatorOverlay : public QWidget {
public:
    explicit ScrollIndicatorOverlay(QWidget* parent);
    // Empty rectangles draw nothing; coordinates are the overlay's own.
    void setBars(QRectF vertical, QRectF horizontal);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF m_vertical, m_horizontal;
};

}  // namespace uik::detail
