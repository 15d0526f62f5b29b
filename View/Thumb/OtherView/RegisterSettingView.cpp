#include "View/Thumb/OtherView/RegisterSettingView.h"

#include <algorithm>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
constexpr const char* kRowKeys[RegisterSettingView::kRows] = {
    "frm_registerstudent_setting_student_name", "frm_registerstudent_setting_student_classname",
    "frm_registerstudent_setting_student_ID", "frm_registerstudent_setting_force_registeration"};
constexpr CGFloat kClassInfoHeight = 150, kTitleHeight = 50, kCaptionX = 80, kCaptionWidth = 150;
}  // namespace

RegisterInfoCell* RegisterInfoCell::initCell() {
    initWithFrame(CGRectZero);
    setM_ReuseIdentifier(kReuseIdentifier);
    setBackgroundColor(UIColor::clearColor());
    m_registerInfoLabel = fnd::make<BaseLabel>();
    m_registerInfoLabel->initWithFrame(CGRectZero);
    m_selectButton = BaseButton::button();
    m_selectButton->setEnabled(false);  // shows the switch; the row takes the touch
    m_selectButton->setAdjustsImageWhenDisabled(false);
    m_selectButton->setImageForState(UIImage::imageNamed("btn_check_off_holo_light.png"),
                                     UIControlStateNormal);
    m_selectButton->setImageForState(UIImage::imageNamed("btn_check_on_holo_light.png"),
                                     UIControlStateSelected | UIControlStateDisabled);
    addSubview(m_registerInfoLabel.get());
    addSubview(m_selectButton.get());
    return this;
}

void RegisterInfoCell::layoutSubviews() {
    UIExtView::layoutSubviews();
    const CGSize size = bounds().size;
    const CGFloat buttonX = size.width - 10 - 40;
    m_selectButton->setFrame({{buttonX, (size.height - 40) / 2}, {40, 40}});
    m_registerInfoLabel->setFrame({{80, 0}, {std::max<CGFloat>(0, buttonX - 8 - 80), size.height}});
}

RegisterSettingView* RegisterSettingView::initWithFrameClassroom(CGRect frame,
                                                                 Classroom* classroom) {
    initWithFrame(frame);
    m_classroom = classroom;
    setBackgroundColor(UIColor::whiteColor());
    setImage(thumb::stretchable("message_bg.png", 10));
    setUserInteractionEnabled(true);
    const uint64_t mask = registerParam() ? registerParam()->mask() : 0;
    for (size_t row = 0; row < kRows; ++row) {
        m_arrRegisterInfos[row] = oc::localizedText(kRowKeys[row]);
        m_arrRegisterInfoEnable[row] = (mask & kRegisterParamMasks[row]) != 0;
    }
    createCalssInfoView();
    createRegisterInfoView();
    return this;
}

GetNameParam* RegisterSettingView::registerParam() const {
    auto classroom = m_classroom.lock();
    return classroom ? classroom->registerParam() : nullptr;
}

fnd::Ref<BaseLabel> RegisterSettingView::makeTitle(const std::string& key) {
    auto title = fnd::make<BaseLabel>();
    title->initWithFrame(CGRectZero);
    title->setFont(UIFont::boldSystemFontOfSize(20));
    title->setText(oc::localizedText(key));
    addSubview(title.get());
    return title;
}

void RegisterSettingView::createCalssInfoView() {
    m_classInfoTitle = makeTitle("frm_registerstudent_class_infomation");
    m_classInfoLine = thumb::makeLine();
    addSubview(m_classInfoLine.get());
    auto caption = [this](const char* key) {
        auto label = fnd::make<BaseLabel>();
        label->initWithFrame(CGRectZero);
        label->setText(oc::localizedText(key));
        addSubview(label.get());
        return label;
    };
    m_teacherCaption = caption("frm_registerstudent_setting_teacherName");
    m_topicCaption = caption("frm_registerstudent_setting_Comments");
    auto classroom = m_classroom.lock();
    const std::string teacher =
        classroom && classroom->currentAccount() ? classroom->currentAccount()->name() : "";
    m_teacherNameLabel = fnd::make<BaseLabel>();
    m_teacherNameLabel->initWithFrame(CGRectZero);
    m_teacherNameLabel->setText(teacher);
    addSubview(m_teacherNameLabel.get());
    if (GetNameParam* param = registerParam()) param->setInstructorName(fnd::Value(teacher));

    m_commentsInputField = fnd::make<BaseTextField>();
    m_commentsInputField->initWithFrame(CGRectZero);
    m_commentsInputField->setPlaceholder(oc::localizedText("frm_registerstudent_comments_hint"));
    m_commentsInputField->setTextColor(UIColor::blackColor());  // typed text, not the hint's grey
    m_commentsInputField->setBackground(
        thumb::stretchable("chat_editbox_background_normal.png", 15));
    m_commentsInputField->setTextInsets(3, 7, 3, 7);
    m_commentsInputField->setReturnKeyType(UIReturnKeyDone);
    m_commentsInputField->setDelegate(this);
    if (GetNameParam* param = registerParam(); param && param->classTopicName().isString())
        m_commentsInputField->setText(param->classTopicName().toString());
    addSubview(m_commentsInputField.get());
}

void RegisterSettingView::createRegisterInfoView() {
    m_registerInfoTitle = makeTitle("frm_registerstudent_student_register_information");
    m_registerInfoLine = thumb::makeLine();
    addSubview(m_registerInfoLine.get());
    m_scrollView = fnd::make<UIExtScrollView>();
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    addSubview(m_scrollView.get());
}

// Class information (150 high) at the top, 5 below it the answers down to the bottom.
void RegisterSettingView::layoutSubviews() {
    BaseImageView::layoutSubviews();
    const CGFloat width = bounds().size.width, height = bounds().size.height;
    m_classInfoTitle->setFrame({{20, 0}, {std::max<CGFloat>(0, width - 40), kTitleHeight}});
    m_classInfoLine->setFrame({{0, kTitleHeight}, {width, 1}});
    const CGFloat rowHeight = (kClassInfoHeight - kTitleHeight - 1) / 2;
    const CGFloat valueX = kCaptionX + kCaptionWidth + 10;
    const CGFloat valueWidth = std::max<CGFloat>(0, width - 10 - valueX);
    CGFloat y = kTitleHeight + 1;
    m_teacherCaption->setFrame({{kCaptionX, y}, {kCaptionWidth, rowHeight}});
    m_teacherNameLabel->setFrame({{valueX, y}, {valueWidth, rowHeight}});
    y += rowHeight;
    m_topicCaption->setFrame({{kCaptionX, y}, {kCaptionWidth, rowHeight}});
    m_commentsInputField->setFrame({{valueX, y + 4}, {valueWidth, rowHeight - 8}});
    y = kClassInfoHeight + 5;
    m_registerInfoTitle->setFrame({{20, y}, {std::max<CGFloat>(0, width - 40), kTitleHeight}});
    m_registerInfoLine->setFrame({{0, y + kTitleHeight}, {width, 1}});
    y += kTitleHeight + 1;
    const CGRect list{{0, y}, {width, std::max<CGFloat>(0, height - y)}};
    if (m_scrollView->frame() != list) {
        m_scrollView->setFrame(list);
        m_scrollView->loadView();
    }
}

fnd::Ref<UIExtView> RegisterSettingView::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                      uint64_t row, uint64_t) {
    if (row >= kRows) return nullptr;
    fnd::Ref<UIExtView> reused =
        grid->dequeueReusableCellWithIdentifier(RegisterInfoCell::kReuseIdentifier);
    fnd::Ref<RegisterInfoCell> cell(dynamic_cast<RegisterInfoCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<RegisterInfoCell>();
        cell->initCell();
    }
    cell->setRegisterInfo(m_arrRegisterInfos[row]);
    cell->setSelected(m_arrRegisterInfoEnable[row]);
    return cell;
}

void RegisterSettingView::extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                            uint64_t) {
    auto* cell = row < kRows ? dynamic_cast<RegisterInfoCell*>(grid->viewAtIndex(row)) : nullptr;
    if (!cell) return;
    const bool on = !cell->selected();
    cell->setSelected(on);
    m_arrRegisterInfoEnable[row] = on;
    if (GetNameParam* param = registerParam()) param->setMaskEnable(kRegisterParamMasks[row], on);
}

void RegisterSettingView::textFieldDidEndEditing(UITextField* field) {
    if (GetNameParam* param = registerParam()) param->setClassTopicName(fnd::Value(field->text()));
}

std::optional<bool> RegisterSettingView::textFieldShouldReturn(UITextField* field) {
    field->resignFirstResponder();
    return true;
}

std::optional<bool> RegisterSettingView::textFieldShouldChangeCharactersInRangeReplacementString(
    UITextField* field, NSRange range, const std::string& replacement) {
    return topicFits(fnd::replaceCharactersInRange(field->text(), range, replacement));
}
