// RegisterThumbView: one row of the roll call: online or offline head, the name, the class
// name and student ID the student answered, the login time and the time of the answer. Rows
// never show selection; a tap goes to the list, which opens the student's detail. What the
// student typed is shown as plain text. Main thread only.
#pragma once

#include "View/Thumb/ThumbListViewCell/ThumbView.h"

class RegisterThumbView : public ThumbView {
public:
    static constexpr const char* kReuseIdentifier = "registerThumbView";
    static constexpr CGFloat kRowHeight = 50, kAnsweredRowHeight = 72;

    // "<caption>:<date>", or "" without a date.
    static std::string timeText(const std::string& captionKey, const std::string& date);

    RegisterThumbView* initWithReuseIdentifier(const std::string& identifier);
    void setMemberInfo(MemberInfo* member) override;
    void setSelected(bool) override { ThumbView::setSelected(false); }
    void viewTap() override {}
    void setHeadImage();
    void setLoginTime();
    void setRegisterInfo();
    void layoutSubviews() override;

    // Read by tests.
    UIImageView* headImageView() const { return m_headImageView.get(); }
    NameLabel* nameLabel() const { return m_nameLabel.get(); }
    UILabel* classLabel() const { return m_classLable.get(); }
    UILabel* studentIdLabel() const { return m_studentIdLabel.get(); }
    UILabel* loginTimeLabel() const { return m_loginTimeLabel.get(); }
    UILabel* registerTimeLabel() const { return m_registerTimeLable.get(); }

protected:
    NameLabel* memberNameLabel() const override { return m_nameLabel.get(); }
    void memberLoggedIn(bool) override;
    void memberUserNameChanged(const std::string& name) override;

private:
    fnd::Ref<BaseImageView> m_headImageView;
    fnd::Ref<NameLabel> m_nameLabel;
    fnd::Ref<BaseLabel> m_classLable;
    fnd::Ref<BaseLabel> m_studentIdLabel;
    fnd::Ref<BaseLabel> m_loginTimeLabel;
    fnd::Ref<BaseLabel> m_registerTimeLable;
};
