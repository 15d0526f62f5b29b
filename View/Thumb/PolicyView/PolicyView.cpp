#include "View/Thumb/PolicyView/PolicyView.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/PanelSlide.h"
#include "View/Thumb/PolicyView/PolicyStyle.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
struct OptionRow {
    const char* image;
    const char* titleKey;
};
constexpr OptionRow kOptions[] = {
    {"policy_open.png", "btn_open"},
    {"policy_whiteList.png", "frm_policy_app_white_policy"},
    {"policy_blackList.png", "frm_policy_app_black_policy"},
    {"setting.png", "frm_policy_app_advance"},
    {"policy_runningApps.png", "frm_policy_app_application"},
};
CGFloat optionFontSize() { return thumb::isTablet() ? 20 : 14; }
}  // namespace

PolicyView* PolicyView::initWithFrameClassroom(CGRect frame, Classroom* classroom) {
    ThumbListView::initWithFrameClassroom(frame, classroom);
    setNColumnNum(1);
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    m_topSegment = fnd::make<UISegmentedControl>();
    m_topSegment->initWithItems({oc::localizedText("frm_policy_app_name")});
    m_topSegment->addTargetActionForControlEvents(this, &PolicyView::segmentAction,
                                                  UIControlEventValueChanged);
    m_topSegment->setSelectedSegmentIndex(static_cast<NSInteger>(m_nPolicyViewType));
    createBottomView();
    setOptions();
    for (UIView* v :
         {static_cast<UIView*>(m_topSegment.get()), static_cast<UIView*>(m_scrollView.get()),
          static_cast<UIView*>(m_bottomView.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    const bool tablet = thumb::isTablet();
    const uik::MetricsDictionary metrics{{"top", tablet ? 50.0 : 40.0},
                                         {"bar", tablet ? 60.0 : 40.0}};
    const auto views = UIK_VIEWS(m_topSegment, m_scrollView, m_bottomView);
    for (const char* format :
         {"H:|-0-[m_topSegment]-0-|", "H:|-0-[m_scrollView]-0-|", "H:|-0-[m_bottomView]-0-|",
          "V:|-0-[m_topSegment(==top)]-0-[m_scrollView]-0-[m_bottomView(==bar)]-0-|"})
        addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, metrics, views));
    auto swipe = fnd::make<UISwipeGestureRecognizer>();
    swipe->initWithTargetAction(this, &PolicyView::swipView);
    swipe->setDirection(UISwipeGestureRecognizerDirectionRight);
    addGestureRecognizer(swipe.get());
    return this;
}

void PolicyView::createBottomView() {
    if (m_bottomView) return;
    m_bottomView = thumb::makeBar();
    m_bottomView->setTag(kBarTag);
    for (NSInteger tag = kOpen; tag <= kRunningApps; ++tag) {
        auto button = BaseButton::button();
        button->setTag(tag);
        button->setContentEdgeInsets({0, 2, 0, 0});
        button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
        button->setContentVerticalAlignment(UIControlContentVerticalAlignmentCenter);
        policy_style::setStyle1Backgrounds(button.get(), false);
        button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
        button->addTargetActionForControlEvents(this, &PolicyView::optionSelected,
                                                UIControlEventTouchUpInside);
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_bottomView->addSubview(button.get());
    }
}

UIButton* PolicyView::optionButton(NSInteger tag) const {
    return policy_style::buttonWithTag(m_bottomView.get(), tag);
}

// The buttons are as wide as their picture and title (plus 40), the last one 120 wide at the
// bar's right edge.
void PolicyView::setOptions() {
    m_bottomView->removeConstraints(m_arrOptionConstraints);
    m_arrOptionConstraints.clear();
    const CGFloat font = optionFontSize();
    UIView* previous = nullptr;
    for (NSInteger tag = kOpen; tag <= kRunningApps; ++tag) {
        auto* button = dynamic_cast<BaseButton*>(optionButton(tag));
        if (!button) continue;
        button->titleLabel()->setFont(UIFont::systemFontOfSize(font));
        button->titleLabel()->setNumberOfLines(2);
        button->setImageForState(UIImage::imageNamed(kOptions[tag].image), UIControlStateNormal);
        button->setTitleForState(oc::localizedText(kOptions[tag].titleKey), UIControlStateNormal);
        const CGFloat width =
            tag == kRunningApps ? kRunningAppsWidth : thumb::barButtonWidth(button, font);
        const uik::MetricsDictionary metrics{{"width", width}};
        uik::ViewsDictionary views{{"button", button}};
        if (previous) views["previous"] = previous;
        std::vector<std::string> formats{"V:|-2-[button]-2-|"};
        if (tag == kOpen)
            formats.emplace_back("H:|-10-[button(==width)]");
        else if (tag == kRunningApps)
            formats.emplace_back("H:[button(==width)]-10-|");
        else
            formats.emplace_back("H:[previous]-10-[button(==width)]");
        for (const auto& format : formats) {
            auto made = NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
                format, 0, metrics, views);
            m_arrOptionConstraints.insert(m_arrOptionConstraints.end(), made.begin(), made.end());
        }
        previous = button;
    }
    m_bottomView->addConstraints(m_arrOptionConstraints);
}

// The running-applications panel, while open, follows the list at once.
void PolicyView::setMembers(const Members& members) {
    ThumbListView::setMembers(members);
    if (m_runningAppsView) m_runningAppsView->setMembers(m_members);
}

fnd::Ref<UIExtView> PolicyView::extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t,
                                                             uint64_t) {
    fnd::Ref<UIExtView> reused =
        grid->dequeueReusableCellWithIdentifier(PolicyThumbView::kReuseIdentifier);
    fnd::Ref<PolicyThumbView> cell(dynamic_cast<PolicyThumbView*>(reused.get()));
    if (!cell) {
        cell = fnd::make<PolicyThumbView>();
        cell->initWithReuseIdentifier(PolicyThumbView::kReuseIdentifier);
    }
    return cell;
}

void PolicyView::extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row, uint64_t) {
    auto* cell = dynamic_cast<PolicyThumbView*>(grid->viewAtIndex(row));
    if (!cell) {
        THUMB_LOG("error touch out screen cell");
        return;
    }
    auto manager = fnd::make<PolicyManageView>();
    m_manageView = manager.get();
    manager->initWithFrameClassroom(PolicyManageView::kFrame, classroom());
    if (!thumb::isTablet())
        manager->setFrame(
            {{0, 0},
             {PolicyManageView::kPhoneWidth, UIScreen::mainScreen()->bounds().size.height}});
    manager->setMember(cell->memberInfo());
    manager->show();
}

void PolicyView::optionSelected(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    if (!button) return;
    fnd::Ref<PolicyView> keep(this);
    const NSInteger tag = button->tag();
    if (tag == kOpen || tag == kWhiteList || tag == kBlackList) {
        if (Classroom* c = classroom())
            c->updateMemberPolicyType(m_members, static_cast<uint64_t>(tag));
        loadView();
    } else if (tag == kAdvanced || tag == kRunningApps) {
        openPanel(tag);
    }
}

void PolicyView::openPanel(NSInteger tag) {
    if (tag == kAdvanced && m_advancedView) return;
    if (tag == kRunningApps && m_runningAppsView) {
        m_runningAppsView->setMembers(m_members);
        return;
    }
    // Down to the page's foot: the bar it covers would peek out under a margin.
    const CGSize size = bounds().size;
    const CGRect frame{{size.width, kPanelMargin},
                       {size.width - 2 * kPanelMargin, size.height - kPanelMargin}};
    const CGRect inside = SidePanelHolder::panelFrame(frame);
    UIImageView* panel = nullptr;
    if (tag == kAdvanced) {
        m_advancedView = fnd::make<PolicyAdvancedView>();
        m_advancedView->initWithFrameClassroom(inside, classroom());
        panel = m_advancedView.get();
    } else {
        m_runningAppsView = fnd::make<PolicyRunningAppsView>();
        m_runningAppsView->initWithFrameClassroom(inside, classroom());
        panel = m_runningAppsView.get();
    }
    panel->setImage(thumb::stretchable("message_bg.png", 10));
    setAutoresizesSubviews(true);
    fnd::Weak<PolicyView> weak(this);
    fnd::Ref<SidePanelHolder>& holder = tag == kAdvanced ? m_advancedHolder : m_runningAppsHolder;
    holder = thumb::holdPanel(frame, panel, [weak, tag] {
        auto self = weak.lock();
        if (!self) return;
        self->closePanel(tag == kAdvanced ? self->m_advancedHolder : self->m_runningAppsHolder);
    });
    holder->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    slideIn(holder.get());
    if (tag == kRunningApps) m_runningAppsView->setMembers(m_members);
}

void PolicyView::slideIn(UIView* panel) {
    addSubview(panel);
    fnd::Ref<UIView> held(panel);
    UIView::animateWithDurationAnimations(kSlideSeconds, [held] {
        CGRect f = held->frame();
        f.origin.x = kPanelMargin;
        held->setFrame(f);
    });
}

void PolicyView::segmentAction(NSObject*) {
    m_nPolicyViewType = m_topSegment->selectedSegmentIndex();
    setOptions();
    loadView();
}

// The rule editor goes first when both are open. The panel stays held until it has slid out,
// so a tap on its option meanwhile does not build a second one.
void PolicyView::swipView(UIGestureRecognizer* recogniser) {
    auto* swipe = dynamic_cast<UISwipeGestureRecognizer*>(recogniser);
    if (!swipe || swipe->state() != UIGestureRecognizerStateEnded ||
        !(swipe->direction() & UISwipeGestureRecognizerDirectionRight))
        return;
    closePanel(m_advancedHolder ? m_advancedHolder : m_runningAppsHolder);
}

void PolicyView::closePanel(fnd::Ref<SidePanelHolder> holder) {
    if (!holder) return;
    fnd::Weak<PolicyView> weak(this);
    thumb::slidePanelTo(holder.get(), bounds().size.width, kSlideSeconds, [holder, weak] {
        holder->removeFromSuperview();
        auto self = weak.lock();
        if (!self) return;
        if (self->m_advancedHolder == holder) {
            self->m_advancedHolder = nullptr;
            self->m_advancedView = nullptr;
        }
        if (self->m_runningAppsHolder == holder) {
            self->m_runningAppsHolder = nullptr;
            self->m_runningAppsView = nullptr;
        }
    });
}
