#include <QPainter>

#include "Platform/UIKit/Containers/UIScrollViewIndicators_p.h"

namespace uik::detail {

namespace {
// A dark bar that shows on light and dark content alike.
const QColor kBarColour(0, 0, 0, 90);
}  // namespace

ScrollIndicatorOverlay::ScrollIndicatorOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName("uik-scroll-indicators");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void ScrollIndicatorOverlay::setBars(QRectF vertical, QRectF horizontal) {
    m_vertical = vertical;
    m_horizontal = horizontal;
    update();
}

void ScrollIndicatorOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBarColour);
    for (const QRectF& r : {m_vertical, m_horizontal}) {
        if (!r.isEmpty()) p.drawRoundedRect(r, 1.5, 1.5);
    }
}

}  // namespace uik::detail
