// WebsiteAddView: the dialog in which the teacher types a website of the white or the black
// list, a URL and a name, to add one or to edit one. It checks the URL (website_input) and
// hands both texts to its delegate, the website list manager, and stays open: the manager
// removes it once the box has taken the change; cancel removes it. The manager adds it to the
// top-most controller's view, pins its four edges and removes it as the manager leaves the
// window. Made with fnd::make, then init. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Text/UITextField.h"

// Both optional: the defaults do nothing.
class WebsiteAddViewProtocol {
public:
    virtual void addWebsiteNameUrl(const std::string&, const std::string&) {}
    virtual void editWebsiteNameOriginUrlUrl(const std::string&, const std::optional<std::string>&,
                                             const std::string&) {}

protected:
    ~WebsiteAddViewProtocol() = default;
};

class WebsiteAddView : public UIView, public UITextFieldDelegate {
public:
    static constexpr CGFloat kCardWidthShare = 0.5;
    static constexpr CGFloat kCardHeightShare = 0.45;
    static constexpr CGFloat kCardCorner = 20;
    static constexpr CGFloat kTitleTop = 10;
    static constexpr CGFloat kTitleFontSize = 26;
    static constexpr CGFloat kRowFontSize = 24;
    static constexpr CGFloat kHintWidthShare = 0.3;
    static constexpr CGFloat kHintHeightShare = 0.16;
    static constexpr CGFloat kFieldHeightShare = 0.1;
    static constexpr CGFloat kFieldGap = 10;
    static constexpr CGFloat kFieldRightInset = 40;
    static constexpr CGFloat kFieldCorner = 4;
    static constexpr CGFloat kBarHeightShare = 0.2;
    static constexpr double kFocusDelay = 0.01;

    // Add mode, the URL checked; the URL field takes the focus a moment later.
    WebsiteAddView* init();
    // Fills the fields that have a text and turns the heading to "edit".
    void setOldWebsiteNameUrl(const std::optional<std::string>& name,
                              const std::optional<std::string>& url);
    void setTitle(const std::string& title);

    void confirmAction(NSObject* sender);
    void cancelAction(NSObject* sender);
    // Escape cancels, before anything behind the dialog hears of it.
    bool accessibilityPerformEscape() override {
        cancelAction(nullptr);
        return true;
    }

    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField* field, NSRange range, const std::string& replacement) override;
    std::optional<bool> textFieldShouldReturn(UITextField* field) override;

    bool bEdit() const { return m_bEdit; }
    void setBEdit(bool edit) { m_bEdit = edit; }
    bool bVerify() const { return m_bVerify; }
    void setBVerify(bool verify) { m_bVerify = verify; }
    const std::optional<std::string>& oriUrl() const { return m_oriUrl; }
    void setOriUrl(const std::optional<std::string>& url) { m_oriUrl = url; }
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<WebsiteAddViewProtocol>(delegate);
    }

    UIView* contentView() const { return m_contentView.get(); }
    UILabel* titleLbl() const { return m_titleLbl.get(); }
    UILabel* urlHintLbl() const { return m_urlHintLbl.get(); }
    UILabel* nameHintLbl() const { return m_nameHintLbl.get(); }
    UITextField* websiteUrlTF() const { return m_websiteUrlTF.get(); }
    UITextField* websiteNameTF() const { return m_websiteNameTF.get(); }
    UIButton* okBtn() const { return m_okBtn.get(); }
    UIButton* cancelBtn() const { return m_cancelBtn.get(); }

private:
    void buildRows();
    void buildButtonRow();
    fnd::Ref<UILabel> hintLabel(const std::string& key);
    fnd::Ref<UITextField> field(const std::string& placeholderKey);

    fnd::Ref<UIView> m_contentView;
    fnd::Ref<UILabel> m_titleLbl;
    fnd::Ref<UILabel> m_urlHintLbl;
    fnd::Ref<UITextField> m_websiteUrlTF;
    fnd::Ref<UILabel> m_nameHintLbl;
    fnd::Ref<UITextField> m_websiteNameTF;
    fnd::Ref<UIButton> m_okBtn;
    fnd::Ref<UIButton> m_cancelBtn;
    bool m_bEdit = false;
    bool m_bVerify = true;
    std::optional<std::string> m_oriUrl;
    fnd::WeakProtocol<WebsiteAddViewProtocol> m_delegate;
};
