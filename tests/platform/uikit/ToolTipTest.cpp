// A pointer resting over a view shows the tool tip of the innermost view under it that has
// one; over none, no tip.
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include "Platform/UIKit/Core/ToolTip.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

class ToolTipTest : public uik::test::UITestCase {
protected:
    // Whether a tip was taken for the place.
    bool restAt(CGPoint p) {
        QWidget* widget = uik::detail::ViewAccess::widget(window());
        const QPoint at(static_cast<int>(p.x), static_cast<int>(p.y));
        QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &event);
        return event.isAccepted();
    }
};

TEST_F(ToolTipTest, ThePointerShowsTheTipOfTheViewUnderIt) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame({{100, 100}, {40, 40}});
    auto picture = fnd::make<UIImageView>();
    picture->initWithFrame(button->bounds());
    button->addSubview(picture.get());
    window()->addSubview(button.get());
    uik::setToolTip(button.get(), "Silence the class");
    EXPECT_EQ(uik::toolTip(button.get()), "Silence the class");
    runUntilIdle();

    EXPECT_TRUE(restAt({120, 120}));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), "Silence the class");
    EXPECT_FALSE(restAt({400, 400})) << "no tip over a view without one";
    uik::setToolTip(button.get(), "");
    EXPECT_FALSE(restAt({120, 120}));
}

}  // namespace
