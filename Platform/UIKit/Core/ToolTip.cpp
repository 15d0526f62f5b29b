#include "Platform/UIKit/Core/ToolTip.h"

#include "Platform/UIKit/Core/ViewWidget_p.h"

void uik::setToolTip(UIView* view, const std::string& text) {
    if (view) detail::ViewAccess::widget(view)->setToolTip(QString::fromStdString(text));
}

std::string uik::toolTip(const UIView* view) {
    return view ? detail::ViewAccess::widget(view)->toolTip().toStdString() : std::string();
}
