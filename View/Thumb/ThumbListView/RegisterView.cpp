#include "View/Thumb/ThumbListView/RegisterView.h"

#include <algorithm>
#include <cmath>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Date.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/PanelSlide.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
CGFloat barFontSize() { return thumb::isTablet() ? 20 : 14; }
CGFloat barGap() { return thumb::isTablet() ? 10 : 5; }
CGFloat barEdge() { return thumb::isTablet() ? 20 : barGap(); }
}  // namespace

RegisterView* RegisterView::initWithFrameClassroom(CGRect frame, Classroom* classroom) {
    ThumbListView::initWithFrameClassroom(frame, classroom);
    // White behind the list's top margin too, so the margin reads as part of the list.
    setBackgroundColor(UIColor::whiteColor());
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    createBottomView();
    addSubview(m_scrollView.get());
    addSubview(m_bottomView.get());
    auto swipe = fnd::make<UISwipeGestureRecognizer>();
    swipe->initWithTargetAction(this, &RegisterView::swipView);
    swipe->setDirection(UISwipeGestureRecognizerDirectionRight);
    addGestureRecognizer(swipe.get());
    return this;
}

void RegisterView::createBottomView() {
    m_bottomView = thumb::makeBar();
    const CGFloat font = barFontSize();
    auto add = [&](const char* title, const char* image, NSInteger tag) {
        auto button = thumb::makeBarButton(oc::localizedText(title), image, font, tag);
        button->addTargetActionForControlEvents(this, &RegisterView::manageButtonClicked,
                                                UIControlEventTouchUpInside);
        m_bottomView->addSubview(button.get());
        return button;
    };
    m_startButton = add("btn_start", "register_start.png", kStart);
    m_exportButton = add("btn_export", "export.png", kExport);
    m_settingButton = add("btn_setting", "setting.png", kSetting);
    m_settingButton->setTitleColorForState(UIColor::lightGrayColor(), UIControlStateDisabled);
    m_barLine = thumb::makeLine();
    m_bottomView->addSubview(m_barLine.get());
    m_membersStatusLabel = fnd::make<BaseLabel>();
    m_membersStatusLabel->initWithFrame(CGRectZero);
    m_membersStatusLabel->setTextAlignment(NSTextAlignmentCenter);
    // Two lines where the bar is too narrow for the counts on one (fitStatusLine).
    m_membersStatusLabel->setNumberOfLines(2);
    m_membersStatusLabel->setLineBreakMode(NSLineBreakByWordWrapping);
    if (!thumb::isTablet()) m_membersStatusLabel->setFont(UIFont::systemFontOfSize(14));
    m_bottomView->addSubview(m_membersStatusLabel.get());
    Classroom* c = classroom();
    if (c && c->bHasFunction(kRollCallFunction)) setMamageConstraintsForTag(kStop);
}

// Grid above the bar; in the bar: start/stop, a line, export, the status line, settings.
void RegisterView::layoutSubviews() {
    ThumbListView::layoutSubviews();
    const CGSize size = bounds().size;
    // The first row keeps clear of the header, level with the top of the side panels, so no
    // row shows above a panel that covers the list.
    const CGRect grid{{0, kListTop},
                      {size.width, std::max<CGFloat>(0, size.height - kBarHeight - kListTop)}};
    if (m_scrollView->frame() != grid) {
        m_scrollView->setFrame(grid);
        m_scrollView->loadView();  // the rows are as wide as the grid
    }
    m_bottomView->setFrame({{0, size.height - kBarHeight}, {size.width, kBarHeight}});
    const CGFloat font = barFontSize(), gap = barGap(), h = kBarHeight - 8;
    CGFloat x = barEdge();
    const CGFloat startWidth = thumb::barButtonWidth(m_startButton.get(), font);
    m_startButton->setFrame({{x, 4}, {startWidth, h}});
    x += startWidth + gap;
    m_barLine->setFrame({{x, (kBarHeight - 30) / 2}, {1, 30}});
    x += 1 + gap;
    const CGFloat exportWidth = thumb::barButtonWidth(m_exportButton.get(), font);
    m_exportButton->setFrame({{x, 4}, {exportWidth, h}});
    x += exportWidth;
    const CGFloat settingWidth = thumb::barButtonWidth(m_settingButton.get(), font);
    const CGFloat settingX = size.width - barEdge() - settingWidth;
    m_settingButton->setFrame({{settingX, 4}, {settingWidth, h}});
    const CGFloat statusGap = thumb::isTablet() ? 10 : gap;
    m_membersStatusLabel->setFrame(
        {{x + statusGap, 4}, {std::max<CGFloat>(0, settingX - statusGap - x - statusGap), h}});
    fitStatusLine();
    // The settings take the list's new size whether shown or not, so their foot stays in the
    // window; shown, they keep where they slid to, else they wait beyond the right edge.
    if (m_settingHolder) {
        const CGFloat x = m_settingHolder->frame().origin.x;
        m_settingHolder->setFrame(settingPanelFrame(x < size.width ? x : size.width));
    }
}

// Only a start or a re-ask clears the answered marks (the facade does it for the members
// concerned); a new member list keeps them, or a running roll call would lose its count.
void RegisterView::setMembers(const Members& members) {
    ThumbListView::setMembers(members);
    setMemberStatusLabelText();
}

void RegisterView::addMemberObserver() {
    for (const auto& m : m_members) observeMemberKey(m.get(), "bLoggedIn");
    addMemberRegisterObserver();
}

void RegisterView::addMemberRegisterObserver() {
    for (const auto& m : m_members) {
        observeMemberKey(m.get(), "bRegistered");
        observeMemberKey(m.get(), "registerInfo");
    }
}

void RegisterView::removeMemberRegisterObserver() {
    removeMemberObserver("bRegistered");
    removeMemberObserver("registerInfo");
}

void RegisterView::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                               NSObject* object,
                                                               const NSKeyValueChange&, void*) {
    fnd::Ref<RegisterView> keep(this);
    if (keyPath == "bRegistered" || keyPath == "bLoggedIn") {
        setMemberStatusLabelText();
        checkRegisterCompleted();
    } else if (keyPath == "registerInfo") {
        const bool ours = std::any_of(m_members.begin(), m_members.end(),
                                      [&](const auto& m) { return m.get() == object; });
        if (ours) m_scrollView->loadView();
    }
}

void RegisterView::setMemberStatusLabelText() {
    const auto count = [&](auto pred) {
        return static_cast<long>(std::count_if(m_members.begin(), m_members.end(), pred));
    };
    const long loggedIn = count([](const auto& m) { return m->bLoggedIn(); });
    const long answered = count([](const auto& m) { return m->bRegistered(); });
    m_membersStatusLabel->setText(oc::localizedFormat(
        "frm_registerstudent_login_info", static_cast<long>(m_members.size()), loggedIn, answered));
    fitStatusLine();
}

void RegisterView::fitStatusLine() {
    constexpr CGFloat kLeastScale = 0.8;
    UILabel* label = m_membersStatusLabel.get();
    if (m_statusFontSize <= 0) m_statusFontSize = label->font()->pointSize();
    const CGFloat needed =
        StringSize::sizeForStringWithFontFontSize(
            label->text(), UIFont::systemFontOfSize(m_statusFontSize), m_statusFontSize)
            .width;
    const CGFloat width = label->bounds().size.width;
    const CGFloat scale = needed > width && needed > 0 ? width / needed : 1;
    const bool oneLine = scale >= kLeastScale;
    label->setNumberOfLines(oneLine ? 1 : 2);
    label->setFont(UIFont::systemFontOfSize(oneLine ? std::floor(m_statusFontSize * scale)
                                                    : m_statusFontSize));
}

void RegisterView::checkRegisterCompleted() {
    const bool waiting = std::any_of(m_members.begin(), m_members.end(), [](const auto& m) {
        return m->bLoggedIn() && !m->bRegistered();
    });
    if (waiting) return;
    THUMB_LOG("register finished");
    if (m_startButton->tag() == kStop) manageButtonClicked(m_startButton.get());
}

void RegisterView::setMamageConstraintsForTag(NSInteger tag) {
    if (tag != kStart && tag != kStop) return;
    const bool running = tag == kStop;
    const bool changed = m_startButton->tag() != tag;
    m_startButton->setTag(tag);
    m_startButton->setTitleForState(oc::localizedText(running ? "btn_stop" : "btn_start"),
                                    UIControlStateNormal);
    m_startButton->setImageForState(
        UIImage::imageNamed(running ? "stopOrDelete.png" : "register_start.png"),
        UIControlStateNormal);
    m_settingButton->setEnabled(!running);
    setNeedsLayout();
    if (changed && m_roundHandler) m_roundHandler(running);
}

void RegisterView::manageButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    Classroom* c = classroom();
    if (!button || !c) return;
    switch (button->tag()) {
        case kStart:
            setMamageConstraintsForTag(kStop);
            // The facade clears every answer; that is no completion.
            removeMemberRegisterObserver();
            c->startRegisterMembersParam({}, c->registerParam());
            addMemberRegisterObserver();
            m_scrollView->loadView();
            break;
        case kStop:
            setMamageConstraintsForTag(kStart);
            c->stopRegisterMembers({});
            break;
        case kExport: {
            CGRect frame{{0, 0}, {600, 450}};
            if (!thumb::isTablet()) {
                const CGSize screen = UIScreen::mainScreen()->bounds().size;
                frame = {{0, 0}, {screen.width - 60, screen.height}};
            }
            m_exportView = fnd::make<RegisterExportView>();
            m_exportView->initWithFrame(frame);
            m_exportView->setDelegate(this);
            m_exportView->setDocuments(c->teacherDocuments());
            m_exportView->setDefaultFileName(exportFileName(c, NSDate::date()));
            m_exportView->show();
            break;
        }
        case kSetting: {
            if (m_settingView) break;
            const CGRect frame = settingPanelFrame(bounds().size.width);
            m_settingView = fnd::make<RegisterSettingView>();
            m_settingView->initWithFrameClassroom(SidePanelHolder::panelFrame(frame), c);
            fnd::Weak<RegisterView> weak(this);
            m_settingHolder = thumb::holdPanel(frame, m_settingView.get(), [weak] {
                if (auto self = weak.lock()) self->closeSettingView();
            });
            m_settingHolder->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
            addSubview(m_settingHolder.get());
            fnd::Ref<SidePanelHolder> panel = m_settingHolder;
            UIView::animateWithDurationAnimations(kSlideSeconds, [panel] {
                CGRect f = panel->frame();
                f.origin.x = 10;
                panel->setFrame(f);
            });
            break;
        }
        default:
            break;
    }
}

void RegisterView::swipView(UIGestureRecognizer* recogniser) {
    if (!recogniser || recogniser->state() != UIGestureRecognizerStateEnded) return;
    THUMB_LOG("swip to remove setting view");
    closeSettingView();
}

CGRect RegisterView::settingPanelFrame(CGFloat x) const {
    const CGSize size = bounds().size;
    return {{x, kListTop}, {size.width - 2 * kListTop, size.height - kListTop}};
}

void RegisterView::closeSettingView() {
    if (!m_settingHolder) return;
    fnd::Ref<SidePanelHolder> panel = m_settingHolder;
    fnd::Weak<RegisterView> weak(this);
    thumb::slidePanelTo(panel.get(), bounds().size.width, kSlideSeconds, [panel, weak] {
        panel->removeFromSuperview();
        if (auto self = weak.lock(); self && self->m_settingHolder == panel) {
            self->m_settingHolder = nullptr;
            self->m_settingView = nullptr;
        }
    });
}

std::string RegisterView::exportFileName(Classroom* classroom, const NSDate& day) {
    std::string className;
    if (classroom && classroom->currentAccount())
        className = classroom->currentAccount()->selectedClassName();
    // A class name may hold what a file name cannot.
    for (char& ch : className)
        if (ch == '/' || static_cast<unsigned char>(ch) < 0x20) ch = '-';
    auto formatter = fnd::make<NSDateFormatter>();
    formatter->setDateFormat("yyyy-MM-dd");
    const std::string date = formatter->stringFromDate(day);
    return className.empty() || className == "." || className == ".."
               ? oc::localizedFormat("register_export_file_name_day", date)
               : oc::localizedFormat("register_export_file_name", className, date);
}

void RegisterView::exportFileFileExtSender(const std::string& path, const std::string& type,
                                           RegisterExportView* dialog) {
    saveRollCall(path, type, ExistingFile::kKeep, dialog);
}

void RegisterView::saveRollCall(const std::string& path, const std::string& type,
                                ExistingFile existing, RegisterExportView* dialog) {
    Classroom* c = classroom();
    if (!c) return;
    const std::string file = path + type;
    const auto tell = [](const std::string& message) {
        EventMessageView::shareInstance()->showMessageWithType(message, EventMessageAlert);
    };
    // Anything but a save keeps the dialog: another folder or name may do.
    switch (c->exportRollCall(c->teacherDocuments(), path, type, existing)) {
        case ClassroomData::RollCallSave::kSaved:
            break;
        case ClassroomData::RollCallSave::kExists:
            askToReplace(path, type, dialog);
            return;
        case ClassroomData::RollCallSave::kRefused:
            tell(oc::localizedFormat("register_export_refused", file));
            return;
        case ClassroomData::RollCallSave::kFailed:
            tell(oc::localizedFormat("register_export_failed", file));
            return;
    }
    if (dialog) dialog->dismiss();
    if (dialog == m_exportView.get()) m_exportView = nullptr;
    tell(oc::localizedFormat("register_export_saved", file));
}

void RegisterView::askToReplace(const std::string& path, const std::string& type,
                                RegisterExportView* dialog) {
    m_replacePrompt = fnd::make<UIMessageBox>();
    m_replacePrompt->initWithFrame(CGRectMake(0, 0, 420, 200));
    m_replacePrompt->setContent(oc::localizedFormat("register_export_replace", path + type));
    fnd::Weak<RegisterView> weak(this);
    fnd::Weak<RegisterExportView> weakDialog(dialog);
    m_replacePrompt->setOkBlock([weak, weakDialog, path, type] {
        if (auto self = weak.lock())
            self->saveRollCall(path, type, ExistingFile::kReplace, weakDialog.lock().get());
    });
    m_replacePrompt->show();
}

double RegisterView::extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t row) {
    const bool answered = row < m_members.size() && m_members[row]->bRegistered();
    return answered ? RegisterThumbView::kAnsweredRowHeight : RegisterThumbView::kRowHeight;
}

fnd::Ref<UIExtView> RegisterView::extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t,
                                                               uint64_t) {
    fnd::Ref<UIExtView> reused =
        grid->dequeueReusableCellWithIdentifier(RegisterThumbView::kReuseIdentifier);
    fnd::Ref<RegisterThumbView> cell(dynamic_cast<RegisterThumbView*>(reused.get()));
    if (!cell) {
        cell = fnd::make<RegisterThumbView>();
        cell->initWithReuseIdentifier(RegisterThumbView::kReuseIdentifier);
    }
    return cell;
}

void RegisterView::extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t) {
    auto* cell = dynamic_cast<RegisterThumbView*>(grid->viewAtIndex(row));
    if (!cell) {
        THUMB_LOG("error touch out screen cell");
        return;
    }
    m_detailView = fnd::make<RegisterDetailView>();
    m_detailView->initWithFrameClassroom({{0, 0}, {400, 250}}, classroom());
    m_detailView->setMember(cell->memberInfo());
    // Asking one student again runs the roll call: the list shows Stop until it ends.
    m_detailView->setReRegisterHandler([weak = fnd::Weak<RegisterView>(this)] {
        if (auto self = weak.lock()) self->setMamageConstraintsForTag(kStop);
    });
    m_detailView->show();
}
