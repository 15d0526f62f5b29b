#include "View/Thumb/ThumbListView/MonitorView.h"

#include <algorithm>
#include <cmath>

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
constexpr CGFloat kBarFont = 20;
constexpr int kPinchStep = 4;  // width points per step; the height moves 3
}  // namespace

int64_t MonitorView::columnsForWidth(CGFloat cellWidth, CGFloat width) {
    int64_t n = 1;
    while (cellWidth * static_cast<CGFloat>(n + 1) +
               (kGridSpacing * static_cast<CGFloat>(n) + 10) <=
           width)
        ++n;
    return n;
}

CGSize MonitorView::pinchedThumbSize(CGSize size, CGFloat scale) {
    const auto d = static_cast<int64_t>(std::trunc((scale - 1) * size.width));
    const int64_t k = d / kPinchStep;
    const CGFloat width = size.width + static_cast<CGFloat>(kPinchStep * k);
    if (width > kMaxThumbSize.width) return kMaxThumbSize;
    if (width < kMinThumbSize.width) return kMinThumbSize;
    return {width, size.height + static_cast<CGFloat>(3 * k)};
}

MonitorView::~MonitorView() { removeClassroomObserver(); }

MonitorView* MonitorView::initWithFrameClassroom(CGRect frame, Classroom* classroom) {
    ThumbListView::initWithFrameClassroom(frame, classroom);
    if (classroom) {
        m_thumbSize = classroom->thumbSize();
        m_arrSelectedMembers = classroom->selectedMembers();
    }
    m_thumbPolicySize = m_thumbSize;
    m_nColumnNum = 1;
    m_scrollView->setDistanceToBounds(static_cast<uint64_t>(kGridSpacing));
    m_scrollView->setSeparator(static_cast<uint64_t>(kGridSpacing));
    m_scrollView->setRowspace(static_cast<uint64_t>(kGridSpacing));
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    createManageView();
    addSubview(m_mamageView.get());
    addSubview(m_scrollView.get());
    setScrollViewConstraints();
    enablePinchGesture(true);
    addClassroomObserver();
    return this;
}

bool MonitorView::editMode() const {
    Classroom* c = classroom();
    return c && c->bMonitorMultiple();
}

void MonitorView::addClassroomObserver() {
    Classroom* c = classroom();
    if (!c) return;
    c->addObserverForKeyPathOptionsContext(this, "bMonitorMultiple", NSKeyValueObservingOptionNew,
                                           nullptr);
    m_observedClassroom = c;
}

void MonitorView::removeClassroomObserver() {
    if (auto c = m_observedClassroom.lock()) c->removeObserverForKeyPath(this, "bMonitorMultiple");
    m_observedClassroom = nullptr;
}

void MonitorView::addMemberObserver() {
    for (const auto& m : m_members) observeMemberKey(m.get(), "bSelected");
}

// Bar and grid fill the width; the bar (60 high, at the bottom) shows only in edit mode.
void MonitorView::layoutSubviews() {
    ThumbListView::layoutSubviews();
    const CGSize size = bounds().size;
    const bool edit = !m_mamageView->isHidden();
    m_mamageView->setFrame({{0, size.height - kBarHeight}, {size.width, kBarHeight}});
    // A new width may change the columns: the cells are placed afresh.
    const CGRect grid{{0, 0},
                      {size.width, std::max<CGFloat>(0, size.height - (edit ? kBarHeight : 0))}};
    if (m_scrollView->frame() != grid) {
        m_scrollView->setFrame(grid);
        m_scrollView->loadView();
    }
    // Left to right: select all, deselect all, a line, delete; cancel at the right end.
    CGFloat x = 20;
    const CGFloat h = kBarHeight - 8;
    for (NSInteger tag : {kSelectAll, kDeselectAll}) {
        BaseButton* b = m_manageButtons[static_cast<size_t>(tag)].get();
        const CGFloat w = thumb::barButtonWidth(b, kBarFont);
        b->setFrame({{x, 4}, {w, h}});
        x += w + 10;
    }
    m_barLine->setFrame({{x, (kBarHeight - 30) / 2}, {1, 30}});
    x += 1 + 10;
    BaseButton* remove = m_manageButtons[kDelete].get();
    remove->setFrame({{x, 4}, {thumb::barButtonWidth(remove, kBarFont), h}});
    BaseButton* cancel = m_manageButtons[kCancel].get();
    const CGFloat cancelWidth = thumb::barButtonWidth(cancel, kBarFont);
    cancel->setFrame({{size.width - 20 - cancelWidth, 4}, {cancelWidth, h}});
}

void MonitorView::setScrollViewConstraints() {
    m_mamageView->setHidden(!editMode());
    setNeedsLayout();
    layoutIfNeeded();
}

void MonitorView::createManageView() {
    m_mamageView = thumb::makeBar();
    static const struct {
        const char* title;
        const char* image;
    } kButtons[] = {{"btn_selectall", "selectedAll.png"},
                    {"btn_disselectall", "deselectedAll.png"},
                    {"frm_classmodel_delete", "stopOrDelete.png"},
                    {"frm_classmodel_cancel", "cancel.png"}};
    NSInteger tag = 0;
    for (const auto& b : kButtons) {
        auto button = thumb::makeBarButton(oc::localizedText(b.title), b.image, kBarFont, tag++);
        button->addTargetActionForControlEvents(this, &MonitorView::manageButtonClicked,
                                                UIControlEventTouchUpInside);
        m_mamageView->addSubview(button.get());
        m_manageButtons.push_back(button);
    }
    m_barLine = thumb::makeLine();
    m_mamageView->addSubview(m_barLine.get());
}

void MonitorView::manageButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    Classroom* c = classroom();
    if (!button || !c) return;
    switch (button->tag()) {
        case kSelectAll:
            c->setAllMembersSelected(true);
            break;
        case kDeselectAll:
            c->setAllMembersSelected(false);
            break;
        case kDelete:
            showDeleteAlert();
            break;
        case kCancel:
            c->setAllMembersSelected(false);
            c->setBMonitorMultiple(false);
            break;
        default:
            break;
    }
}

void MonitorView::showDeleteAlert() {
    auto alert = fnd::make<UIAlertView>();
    alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        "", oc::localizedText("dlg_remove_member_prompt"), this, oc::localizedText("btn_cancel"),
        {oc::localizedText("btn_ok")});
    alert->show();
}

void MonitorView::alertViewClickedButtonAtIndex(UIAlertView*, NSInteger index) {
    Classroom* c = classroom();
    if (index != 1 || !c) return;
    c->removeMembers(c->selectedMembers());
    c->setBMonitorMultiple(false);
}

void MonitorView::enablePinchGesture(bool on) {
    if (!on) return;
    // The wall's pinch sizes the thumbnails; the grid does not zoom.
    if (UIPinchGestureRecognizer* zoom = m_scrollView->pinchGestureRecognizer())
        zoom->setEnabled(false);
    auto pinch = fnd::make<UIPinchGestureRecognizer>();
    pinch->initWithTargetAction(this, &MonitorView::changeThumbsize);
    m_scrollView->addGestureRecognizer(pinch.get());
}

// Each report scales the size the earlier reports of the same gesture left; the students hear
// of it once, when the gesture ends.
void MonitorView::changeThumbsize(UIGestureRecognizer* recogniser) {
    auto* pinch = dynamic_cast<UIPinchGestureRecognizer*>(recogniser);
    if (!pinch) return;
    const CGSize size = pinchedThumbSize(m_thumbSize, pinch->scale());
    Classroom* c = classroom();
    if (pinch->state() == UIGestureRecognizerStateEnded && size != m_thumbPolicySize && c) {
        m_thumbPolicySize = size;
        c->setMembersThumbnailSize(c->members(), size);
    }
    if (size != m_thumbSize) {
        m_thumbSize = size;
        m_scrollView->loadView();
    }
}

uint64_t MonitorView::numberOfColumnsInExtScrollView(UIExtScrollView* grid) {
    const CGFloat cell = MonitorThumbView::sizeWithThumnbSize(m_thumbSize).width;
    m_nColumnNum = columnsForWidth(cell, grid->frame().size.width);
    return static_cast<uint64_t>(m_nColumnNum);
}

double MonitorView::extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) {
    return MonitorThumbView::sizeWithThumnbSize(m_thumbSize).width;
}

double MonitorView::extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) {
    return MonitorThumbView::sizeWithThumnbSize(m_thumbSize).height;
}

fnd::Ref<UIExtView> MonitorView::extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t,
                                                              uint64_t) {
    fnd::Ref<UIExtView> reused =
        grid->dequeueReusableCellWithIdentifier(MonitorThumbView::kReuseIdentifier);
    fnd::Ref<MonitorThumbView> cell(dynamic_cast<MonitorThumbView*>(reused.get()));
    if (!cell) {
        cell = fnd::make<MonitorThumbView>();
        cell->initWithReuseIdentifier(MonitorThumbView::kReuseIdentifier);
        cell->setDelegate(this);
    }
    cell->setEditMode(editMode());
    return cell;
}

void MonitorView::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                              NSObject* object,
                                                              const NSKeyValueChange&, void*) {
    if (keyPath == "bMonitorMultiple") {
        setScrollViewConstraints();
        m_scrollView->loadView();
    } else if (keyPath == "bSelected") {
        if (auto* member = dynamic_cast<MemberInfo*>(object)) memberSelectionChanged(member);
    }
}

// Outside edit mode one student at a time: a new selection deselects the last one, whose own
// notification then takes it off the list.
void MonitorView::memberSelectionChanged(MemberInfo* member) {
    fnd::Ref<MemberInfo> ref(member);
    auto it = std::find(m_arrSelectedMembers.begin(), m_arrSelectedMembers.end(), ref);
    if (!member->bSelected()) {
        if (it != m_arrSelectedMembers.end()) m_arrSelectedMembers.erase(it);
        return;
    }
    if (it != m_arrSelectedMembers.end()) return;
    if (!editMode() && !m_arrSelectedMembers.empty()) {
        fnd::Ref<MemberInfo> last = m_arrSelectedMembers.back();
        last->setBSelected(false);
    }
    m_arrSelectedMembers.push_back(ref);
}

void MonitorView::cellLongPressed(ThumbView* cell) {
    Classroom* c = classroom();
    if (!c || !cell) return;
    if (c->function() != kNoFunction) {
        THUMB_LOG("Please stop the running function if you want to enter edit mode.");
        return;
    }
    fnd::Ref<MemberInfo> pressed(cell->memberInfo());
    c->setBMonitorMultiple(!cell->editMode());
    const Members selected = m_arrSelectedMembers;
    for (const auto& m : selected) m->setBSelected(false);
    if (c->bMonitorMultiple() && pressed) pressed->setBSelected(true);
}
