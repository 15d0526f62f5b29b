#include "View/Thumb/OtherView/RegisterDetailView.h"

#include <algorithm>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/UIKit.h"

namespace {
constexpr const char* kTitleKeys[RegisterDetailView::kRows] = {
    "frm_registerstudent_classname", "frm_registerstudent_studentID",
    "frm_registerstudent_register_time", "frm_registerstudent_login_time"};
}  // namespace

DetailCell* DetailCell::initCell() {
    initWithReuseIdentifier(kReuseIdentifier);
    m_titleLabel = fnd::make<BaseLabel>();
    m_titleLabel->initWithFrame(CGRectZero);
    m_titleLabel->setTextColor(UIColor::blackColor());
    m_titleLabel->setFont(UIFont::systemFontOfSize(15));
    m_commentLabel = fnd::make<BaseLabel>();
    m_commentLabel->initWithFrame(CGRectZero);
    m_commentLabel->setTextColor(UIColor::lightGrayColor());
    m_commentLabel->setFont(UIFont::systemFontOfSize(14));
    addSubview(m_titleLabel.get());
    addSubview(m_commentLabel.get());
    return this;
}

void DetailCell::layoutSubviews() {
    UIExtView::layoutSubviews();
    const CGSize size = bounds().size;
    const CGFloat width = std::max<CGFloat>(0, size.width - 30);
    m_titleLabel->setFrame({{20, 0}, {width, size.height / 2}});
    m_commentLabel->setFrame({{20, size.height / 2}, {width, size.height / 2}});
}

RegisterDetailView* RegisterDetailView::initWithFrameClassroom(CGRect frame, Classroom* classroom) {
    CPopupView::initWithFrame(frame);
    m_classroom = classroom;
    setItems(
        {oc::localizedText("btn_cancel"), oc::localizedText("frm_registerstudent_reregister")});
    m_scrollView = fnd::make<UIExtScrollView>();
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setBounces(false);
    m_scrollView->setBouncesZoom(false);
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    setView(m_scrollView.get());
    return this;
}

void RegisterDetailView::setMember(MemberInfo* member) {
    m_member = member;
    setTitle(member ? member->defaultName() : "");
    m_scrollView->loadView();
    setItemEnbaleForIndex(member && member->bRegistered(), kReRegister);
}

std::string RegisterDetailView::commentForRow(size_t row) const {
    if (!m_member) return {};
    RegisterInfo* info = m_member->registerInfo().get();
    switch (row) {
        case 0:
            return info ? info->className() : "";
        case 1:
            return info ? info->studentId() : "";
        case 2:
            return info ? info->registerTimeString() : "";
        case 3:
            return m_member->loginTimeString();
        default:
            return {};
    }
}

void RegisterDetailView::clickedItem(NSInteger index) {
    fnd::Ref<RegisterDetailView> keep(this);
    if (index == kReRegister && m_member) {
        if (auto classroom = m_classroom.lock()) {
            classroom->reRegisterMembersParam({m_member}, classroom->registerParam());
            if (m_onReRegister) m_onReRegister();
        }
    }
    dismiss();
}

fnd::Ref<UIExtView> RegisterDetailView::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                     uint64_t row, uint64_t) {
    if (row >= kRows) return nullptr;
    fnd::Ref<UIExtView> reused =
        grid->dequeueReusableCellWithIdentifier(DetailCell::kReuseIdentifier);
    fnd::Ref<DetailCell> cell(dynamic_cast<DetailCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<DetailCell>();
        cell->initCell();
    }
    cell->setTitle(oc::localizedText(kTitleKeys[row]));
    cell->setComment(commentForRow(row));
    return cell;
}
