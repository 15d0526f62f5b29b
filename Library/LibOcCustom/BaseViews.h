// The common roots of the console's views and controllers. Most add nothing; BaseView and
// BaseLabel start with a clear background, BaseAlertView carries two context slots for whoever
// handles its buttons. Main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Containers/UITableView.h"
#include "Platform/UIKit/Controllers/UIAlertView.h"
#include "Platform/UIKit/Controllers/UINavigationController.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Text/UITextView.h"

class BaseView : public UIView {
public:
    UIView* initWithFrame(CGRect frame) override;
    // Called by owners that re-lay their children; the base has nothing to do.
    virtual void frameChangeByFather() {}
};

class BaseLabel : public UILabel {
public:
    UIView* initWithFrame(CGRect frame) override;
};

class BaseImageView : public UIImageView {};
class BaseScrollView : public UIScrollView {};
class BaseTableView : public UITableView {};
class BaseTextView : public UITextView {};
class BaseViewController : public UIViewController {};
class BaseNavigationController : public UINavigationController {};

class BaseAlertView : public UIAlertView {
public:
    const std::string& stringParam() const { return m_stringParam; }
    void setStringParam(const std::string& s) { m_stringParam = s; }
    NSObject* param() const { return m_param.get(); }
    void setParam(fnd::Ref<NSObject> p) { m_param = std::move(p); }

private:
    std::string m_stringParam;
    fnd::Ref<NSObject> m_param;
};
