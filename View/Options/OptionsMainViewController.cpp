#include "View/Options/OptionsMainViewController.h"

void OptionsDetailViewController::loadView() {
    UIViewController::loadView();
    view()->setBackgroundColor(UIColor::colorWithWhiteAlpha(0.94, 1));
}

std::vector<UIViewController*> OptionsDetailViewController::childrenForAppearance() const {
    std::vector<UIViewController*> shown;
    if (!isViewLoaded()) return shown;
    UIView* own = const_cast<OptionsDetailViewController*>(this)->view();
    for (const auto& child : childViewControllers())
        if (child->isViewLoaded() && child->view()->superview() == own)
            shown.push_back(child.get());
    return shown;
}

OptionsMainViewController* OptionsMainViewController::initWithMasterDetail(
    OptionsMasterViewController* master, OptionsDetailViewController* detail) {
    init();
    m_master = master;
    m_detail = detail;
    auto list = fnd::make<UINavigationController>();
    list->initWithRootViewController(master);
    setViewControllers({list, fnd::Ref<UIViewController>(detail)});
    return this;
}

void OptionsMainViewController::loadView() {
    const auto columns = viewControllers();
    if (m_master && columns.size() > 1)
        m_master->setDetailViewController(dynamic_cast<OptionsDetailViewController*>(columns[1]));
    UISplitViewController::loadView();
    view()->setBackgroundColor(UIColor::whiteColor());  // the console stays hidden behind
}

void OptionsMainViewController::setClassroom(Classroom* classroom) {
    if (m_master) m_master->setClassroom(classroom);
}
