// The private widget behind each UIView: it paints its view and never takes mouse input (the
// touch dispatcher delivers touches). Owned by its view, deleted later, never inside its
// own event handler. Main thread only.
#pragma once

#include <QWidget>

#include "Platform/Foundation/Geometry.h"

class UIView;
class UIWindow;

namespace uik::detail {

class ViewWidget : public QWidget {
public:
    explicit ViewWidget(UIView* view);
    void detachView() { m_view = nullptr; }
    UIView* view() const { return m_view; }

    // A window's widget takes Qt's mouse input and hands it to the touch dispatcher; the left
    // button is touch 0.
    void acceptMouse();

protected:
    // A window's widget shows the tool tip of the view under the pointer (ToolTip.h).
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    UIView* m_view;
};

// The desktop gave a window's widget this size: the window follows (UIWindow.cpp).
void windowWidgetResized(UIWindow* window, CGSize size);

// Friend access from the widget and the display cycle into UIView's privates.
struct ViewAccess {
    static ViewWidget* widget(const UIView* v);
    static void paint(UIView* v, const QRect& dirty);
    // Rounds the widget's shape when the layer masks to rounded bounds.
    static void updateMask(UIView* v);
    // Drops every pending layout request in the tree.
    static void clearNeedsLayout(UIView* v);
};

}  // namespace uik::detail
