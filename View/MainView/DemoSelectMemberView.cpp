#include "View/MainView/DemoSelectMemberView.h"

#include <algorithm>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/KeyValueObserving.h"

DemoSelectMemberCell::~DemoSelectMemberCell() {
    if (m_member) m_member->removeObserverForKeyPath(this, "bLoggedIn");
}

DemoSelectMemberCell* DemoSelectMemberCell::initCell() {
    initWithReuseIdentifier(kReuseIdentifier);
    m_headImageView = fnd::make<BaseImageView>();
    m_headImageView->initWithFrame(CGRectZero);
    m_nameLabel = fnd::make<BaseLabel>();
    m_nameLabel->initWithFrame(CGRectZero);
    m_selectedButton = BaseButton::button();
    m_selectedButton->setEnabled(false);  // a tick box; the row takes the touch
    m_selectedButton->setImageForState(UIImage::imageNamed("btn_multiselect_checkbox_off.png"),
                                       UIControlStateDisabled);
    m_selectedButton->setImageForState(UIImage::imageNamed("btn_multiselect_checkbox_on.png"),
                                       UIControlStateDisabled | UIControlStateSelected);
    for (UIView* v : std::initializer_list<UIView*>{m_headImageView.get(), m_nameLabel.get(),
                                                    m_selectedButton.get()})
        addSubview(v);
    return this;
}

void DemoSelectMemberCell::setMember(fnd::Ref<MemberInfo> member) {
    if (m_member == member) return;
    if (m_member) m_member->removeObserverForKeyPath(this, "bLoggedIn");
    m_member = std::move(member);
    if (!m_member) return;
    m_member->addObserverForKeyPathOptionsContext(this, "bLoggedIn", NSKeyValueObservingOptionNew,
                                                  nullptr);
    m_nameLabel->setText(m_member->defaultName());
    showLoggedIn();
}

void DemoSelectMemberCell::showLoggedIn() {
    m_headImageView->setImage(
        UIImage::imageNamed(m_member->bLoggedIn() ? "registerstudent_member_student_online.png"
                                                  : "registerstudent_member_student_offline.png"));
}

void DemoSelectMemberCell::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                                       NSObject* object,
                                                                       const NSKeyValueChange&,
                                                                       void*) {
    if (keyPath == "bLoggedIn" && m_member && object == m_member.get()) showLoggedIn();
}

// Left to right: 10, head 30, 5, name (4 from top and bottom), 5, tick 30, 10.
void DemoSelectMemberCell::layoutSubviews() {
    const CGSize size = bounds().size;
    const CGFloat midY = (size.height - 30) / 2;
    m_headImageView->setFrame({{10, midY}, {30, 30}});
    m_selectedButton->setFrame({{size.width - 10 - 30, midY}, {30, 30}});
    const CGFloat nameX = 10 + 30 + 5;
    m_nameLabel->setFrame(
        {{nameX, 4}, {std::max<CGFloat>(0, size.width - 45 - nameX), size.height - 8}});
}

DemoSelectMemberView::~DemoSelectMemberView() {
    if (auto classroom = m_classroom.lock()) classroom->removeObserverForKeyPath(this, "members");
}

DemoSelectMemberView* DemoSelectMemberView::initWithFrameClassroom(CGRect frame,
                                                                   Classroom* classroom) {
    CPopupView::initWithFrame(frame);
    m_classroom = classroom;
    setItems({oc::localizedText("btn_cancel"), oc::localizedText("btn_disselectall"),
              oc::localizedText("btn_ok")});
    m_scrollView = fnd::make<UIExtScrollView>();
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    setView(m_scrollView.get());
    if (classroom)
        classroom->addObserverForKeyPathOptionsContext(this, "members",
                                                       NSKeyValueObservingOptionNew, nullptr);
    return this;
}

void DemoSelectMemberView::setDemoMember(fnd::Ref<MemberInfo> member) {
    m_demoMember = std::move(member);
    showMembers();
    m_arrSelectedMembers = m_arrShowMembers;
    loadView();
    setTitle(fnd::stringWithFormat(
        "%@ - %@", textmarks::Isolated(m_demoMember ? m_demoMember->defaultName() : ""),
        oc::localizedText("dlg_receive_demo_students_selected_students")));
}

void DemoSelectMemberView::showMembers() {
    m_arrShowMembers.clear();
    auto classroom = m_classroom.lock();
    if (!classroom) return;
    for (const auto& m : classroom->members())
        if (m != m_demoMember) m_arrShowMembers.push_back(m);
}

bool DemoSelectMemberView::isTicked(const MemberInfo* member) const {
    return std::any_of(m_arrSelectedMembers.begin(), m_arrSelectedMembers.end(),
                       [&](const auto& m) { return m.get() == member; });
}

void DemoSelectMemberView::showSelectAllTitle() {
    setItemForIndex(
        oc::localizedText(m_arrSelectedMembers.empty() ? "btn_selectall" : "btn_disselectall"),
        kSelectAll);
}

void DemoSelectMemberView::show() {
    CPopupView::show();
    loadView();
}

void DemoSelectMemberView::loadView() { m_scrollView->loadView(); }

// The ticked list stays: newcomers show unticked, and who left stays ticked.
void DemoSelectMemberView::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                                       NSObject*,
                                                                       const NSKeyValueChange&,
                                                                       void*) {
    if (keyPath != "members") return;
    showMembers();
    loadView();
}

void DemoSelectMemberView::clickedItem(NSInteger index) {
    switch (index) {
        case kSelectAll:
            if (m_arrSelectedMembers.empty())
                m_arrSelectedMembers = m_arrShowMembers;
            else
                m_arrSelectedMembers.clear();
            showSelectAllTitle();
            loadView();
            break;
        case kOk:
        case kCancel: {
            fnd::Ref<DemoSelectMemberView> keep(this);  // the delegate may drop its reference
            if (auto* d = m_chooserDelegate.get())
                d->selectViewDismissWithSelectedMembersForOk(this, m_arrSelectedMembers,
                                                             index == kOk);
            dismiss();
            break;
        }
        default:
            break;
    }
}

fnd::Ref<UIExtView> DemoSelectMemberView::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                       uint64_t row, uint64_t) {
    if (row >= m_arrShowMembers.size()) return nullptr;
    fnd::Ref<UIExtView> reused =
        grid->dequeueReusableCellWithIdentifier(DemoSelectMemberCell::kReuseIdentifier);
    fnd::Ref<DemoSelectMemberCell> cell(dynamic_cast<DemoSelectMemberCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<DemoSelectMemberCell>();
        cell->initCell();
    }
    cell->setMember(m_arrShowMembers[row]);
    cell->setSelected(isTicked(m_arrShowMembers[row].get()));
    return cell;
}

void DemoSelectMemberView::extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                             uint64_t) {
    if (row >= m_arrShowMembers.size()) return;
    const fnd::Ref<MemberInfo>& member = m_arrShowMembers[row];
    auto it = std::find(m_arrSelectedMembers.begin(), m_arrSelectedMembers.end(), member);
    if (it != m_arrSelectedMembers.end())
        m_arrSelectedMembers.erase(it);
    else
        m_arrSelectedMembers.push_back(member);
    if (auto* cell = dynamic_cast<DemoSelectMemberCell*>(grid->viewAtIndex(row)))
        cell->setSelected(isTicked(member.get()));
    showSelectAllTitle();
}

double DemoSelectMemberView::extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) {
    return grid->bounds().size.width;
}
