// PolicyAdvancedViewCell: one row of the policy lists. In the item layout it shows a name with a
// delete button that hands the name to its delegate; in the footer layout it shows one line of
// text (the add row of a rule list, a student's name in a list of students). The cell has no
// children until a layout is chosen. Names come from students and are shown as plain text.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/UIExtView.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

class PolicyAdvancedViewCellDelegate {
public:
    virtual ~PolicyAdvancedViewCellDelegate() = default;
    virtual void deleteButtonPressed(const std::string& name) = 0;
};

class PolicyAdvancedViewCell : public UIExtView {
public:
    enum CellType : int64_t { kItem = 0, kFooter = 1 };
    static constexpr const char* kInitialFooterText = "Please click item to add!";

    UIView* initWithFrame(CGRect frame) override;

    // kItem or kFooter; other values leave the cell as it is.
    void setCellType(int64_t type);
    void setPkgName(const std::string& name);
    void setFooterName(const std::string& text);
    // The delete button's action.
    void deleteButtonPressed();

    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<PolicyAdvancedViewCellDelegate>(d);
    }
    PolicyAdvancedViewCellDelegate* delegate() const { return m_delegate.get(); }
    bool isFooter() const { return _footer; }
    void setFooter(bool footer) { _footer = footer; }

    // Read by tests and the lists; null outside their layout.
    BaseLabel* nameLabel() const { return m_nameLabel.get(); }
    BaseButton* deleteButton() const { return m_deleteButton.get(); }
    BaseLabel* footerLabel() const { return m_footerLabel.get(); }

private:
    void clearLayout();
    void layoutItem();
    void layoutFooter();
    void addConstraintsWithFormat(const std::string& format, const uik::ViewsDictionary& views);

    fnd::Ref<BaseLabel> m_nameLabel;
    fnd::Ref<BaseButton> m_deleteButton;
    fnd::Ref<BaseLabel> m_footerLabel;
    std::vector<fnd::Ref<NSLayoutConstraint>> m_arrConstraints;
    fnd::WeakProtocol<PolicyAdvancedViewCellDelegate> m_delegate;
    bool _footer = false;
};
