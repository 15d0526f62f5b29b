// OptionsMainViewController: the options on a tablet: a split screen whose list column is a
// navigation controller holding the OptionsMasterViewController and whose detail column is an
// OptionsDetailViewController, the empty container the chosen page is shown in. The
// storyboard's initial screen; the console adds it over its whole view and removes it when
// the options close. Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Controllers/UISplitViewController.h"
#include "View/Options/OptionsMasterViewController.h"

class OptionsDetailViewController : public UIViewController {
public:
    void loadView() override;

protected:
    // Only the page shown appears and disappears with the detail, not all six.
    std::vector<UIViewController*> childrenForAppearance() const override;
};

class OptionsMainViewController : public UISplitViewController {
public:
    // The list inside its navigation controller, and the detail: the storyboard's children.
    OptionsMainViewController* initWithMasterDetail(OptionsMasterViewController* master,
                                                    OptionsDetailViewController* detail);
    // Our split view loads its children's views inside its own load, so the list learns of the
    // detail before that.
    void loadView() override;

    void setClassroom(Classroom* classroom);
    OptionsMasterViewController* masterViewController() const { return m_master.get(); }
    OptionsDetailViewController* detailViewController() const { return m_detail.get(); }

private:
    fnd::Ref<OptionsMasterViewController> m_master;
    fnd::Ref<OptionsDetailViewController> m_detail;
};
