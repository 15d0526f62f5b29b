// RegisterSettingView: the roll-call settings panel that slides in over the roll call. It shows
// the teacher's name and the class topic sent with the roll call, and four switches for what
// the students must answer (name, class name, student ID, forced). It edits the facade's shared
// settings directly, so every change holds at once and for the rest of the process. A topic
// edit that would reach 32 UTF-8 bytes is refused as a whole. RegisterInfoCell is one switch
// row. Main thread only.
#pragma once

#include <array>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseTextField.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "View/Classroom/Classroom.h"

class RegisterInfoCell : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "registerInfoCell";
    RegisterInfoCell* initCell();
    void setRegisterInfo(const std::string& text) { m_registerInfoLabel->setText(text); }
    void setSelected(bool on) { m_selectButton->setSelected(on); }
    bool selected() const { return m_selectButton->isSelected(); }
    UILabel* infoLabel() const { return m_registerInfoLabel.get(); }
    void layoutSubviews() override;

private:
    fnd::Ref<BaseLabel> m_registerInfoLabel;
    fnd::Ref<BaseButton> m_selectButton;
};

class RegisterSettingView : public BaseImageView,
                            public UIExtScrollViewDataSource,
                            public UIExtScrollViewDelegate,
                            public UITextFieldDelegate {
public:
    static constexpr size_t kRows = 4;
    static constexpr std::array<uint32_t, kRows> kRegisterParamMasks{1, 2, 4, 8};
    // The topic takes fewer UTF-8 bytes than this.
    static constexpr size_t kTopicBytes = 32;

    // Whether the topic may become `text`.
    static bool topicFits(const std::string& text) { return text.size() < kTopicBytes; }

    RegisterSettingView* initWithFrameClassroom(CGRect frame, Classroom* classroom);

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override { return kRows; }
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override;
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                           uint64_t column) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) override {
        return grid->frame().size.width;
    }
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override { return 50; }

    void textFieldDidEndEditing(UITextField* field) override;
    std::optional<bool> textFieldShouldReturn(UITextField* field) override;
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField* field, NSRange range, const std::string& replacement) override;
    void layoutSubviews() override;

    // Read by tests.
    BaseTextField* commentsInputField() const { return m_commentsInputField.get(); }
    UIExtScrollView* switchList() const { return m_scrollView.get(); }
    bool rowEnabled(size_t row) const { return m_arrRegisterInfoEnable.at(row); }
    UILabel* teacherNameLabel() const { return m_teacherNameLabel.get(); }

private:
    void createCalssInfoView();
    void createRegisterInfoView();
    fnd::Ref<BaseLabel> makeTitle(const std::string& key);
    GetNameParam* registerParam() const;

    fnd::Ref<BaseTextField> m_commentsInputField;
    fnd::Ref<UIExtScrollView> m_scrollView;
    std::array<std::string, kRows> m_arrRegisterInfos;
    std::array<bool, kRows> m_arrRegisterInfoEnable{};
    fnd::Weak<Classroom> m_classroom;
    // Class information: title, line, two captions and the teacher's name; then the answers'
    // title and line above the switch list.
    fnd::Ref<BaseLabel> m_classInfoTitle, m_teacherCaption, m_topicCaption, m_teacherNameLabel;
    fnd::Ref<BaseLabel> m_registerInfoTitle;
    fnd::Ref<BaseView> m_classInfoLine, m_registerInfoLine;
};
