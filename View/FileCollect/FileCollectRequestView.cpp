#include "View/FileCollect/FileCollectRequestView.h"

#include <algorithm>

#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Classroom/NotificationPayload.h"
#include "View/FileCollect/FileCollectPanelHost.h"
#include "View/FileCollect/PanelListLayout.h"
#include "View/FileCollect/RequestListCell.h"
#include "View/Thumb/ThumbStyle.h"

namespace {
constexpr CGFloat kFontSize = 20, kEdge = 20, kGap = 10;
}  // namespace

FileCollectRequestView* FileCollectRequestView::initWithFrameClassroom(CGRect frame,
                                                                       Classroom* classroom) {
    BaseImageView::initWithFrame(frame);
    m_classroom = fnd::Weak<Classroom>(classroom);
    setUserInteractionEnabled(true);
    setImage(thumb::stretchable("message_bg.png", 10));
    m_scrollView = fnd::make<UIExtScrollView>();
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    addSubview(m_scrollView.get());
    m_noRequestLabel = fnd::make<BaseLabel>();
    m_noRequestLabel->initWithFrame(CGRectZero);
    m_noRequestLabel->setTextAlignment(NSTextAlignmentCenter);
    m_noRequestLabel->setTextColor(UIColor::grayColor());
    addSubview(m_noRequestLabel.get());
    createBottomView();
    addSubview(m_bottomView.get());
    m_requestItemDlg = fnd::make<FileCollectRequestItemDlg>();
    m_requestItemDlg->initWithFrame(CGRectMake(0, 0, 500, 400));
    setStartFileCollect(false);
    showEmpty();
    auto& centre = NSNotificationCenter::defaultCenter();
    centre.addObserverSelectorNameObject(this, &FileCollectRequestView::fileCollectMemberRequesting,
                                         "fileCollectMemberRequesting", nullptr);
    centre.addObserverSelectorNameObject(this, &FileCollectRequestView::fileCollectMemberCanceled,
                                         "fileCollectMemberCanceled", nullptr);
    m_arrObserverNames = {"fileCollectMemberRequesting", "fileCollectMemberCanceled"};
    return this;
}

FileCollectRequestView::~FileCollectRequestView() {
    for (const auto& name : m_arrObserverNames)
        NSNotificationCenter::defaultCenter().removeObserverNameObject(this, name, nullptr);
    if (m_requestItemDlg) m_requestItemDlg->dismiss();
}

void FileCollectRequestView::createBottomView() {
    m_bottomView = thumb::makeBar();
    auto add = [&](const char* title, const char* image, NSInteger tag) {
        auto button = thumb::makeBarButton(oc::localizedText(title), image, kFontSize, tag);
        button->setTitleColorForState(UIColor::lightGrayColor(), UIControlStateDisabled);
        button->addTargetActionForControlEvents(this, &FileCollectRequestView::buttonClicked,
                                                UIControlEventTouchUpInside);
        m_bottomView->addSubview(button.get());
        return button;
    };
    m_btnAcceptAll = add("frm_filereceive_accept_all", "file_collect_accept_all.png", kAcceptAll);
    m_btnDenyAll = add("frm_filereceive_deny_all", "file_collect_deny_all.png", kDenyAll);
    m_btnBack = add("btn_back", "message_return.png", kBack);
}

// The list inset by 5 above the bar; in the bar: accept all, then deny all, and Back at the
// right end, over the list's own Requests button that the panel covers.
void FileCollectRequestView::layoutSubviews() {
    BaseImageView::layoutSubviews();
    const CGSize size = bounds().size;
    const CGRect list = filecollect::placeListAboveBar(m_scrollView.get(), size, kBarHeight);
    m_noRequestLabel->setFrame({{0, list.origin.y + list.size.height / 2 - 20}, {size.width, 40}});
    m_bottomView->setFrame({{0, size.height - kBarHeight}, {size.width, kBarHeight}});
    const CGFloat h = kBarHeight - 8;
    const CGFloat acceptWidth = thumb::barButtonWidth(m_btnAcceptAll.get(), kFontSize);
    m_btnAcceptAll->setFrame({{kEdge, 4}, {acceptWidth, h}});
    m_btnDenyAll->setFrame({{kEdge + acceptWidth + kGap, 4},
                            {thumb::barButtonWidth(m_btnDenyAll.get(), kFontSize), h}});
    const CGFloat backWidth = thumb::barButtonWidth(m_btnBack.get(), kFontSize);
    m_btnBack->setFrame({{size.width - kEdge - backWidth, 4}, {backWidth, h}});
}

FileCollectPanelHost* FileCollectRequestView::host() const {
    return dynamic_cast<FileCollectPanelHost*>(superview());
}

void FileCollectRequestView::setStartFileCollect(bool on) {
    m_bStartFileCollect = on;
    m_noRequestLabel->setText(oc::localizedText(on ? "frm_filereceive_status_waiting_for_submitting"
                                                   : "frm_filereceive_status_no_student_request"));
}

void FileCollectRequestView::showNoRequestLabel(bool show) {
    setStartFileCollect(m_bStartFileCollect);
    m_noRequestLabel->setHidden(!show);
    m_scrollView->setHidden(show);
}

void FileCollectRequestView::showEmpty() {
    showNoRequestLabel(true);
    m_btnAcceptAll->setEnabled(false);
    m_btnDenyAll->setEnabled(false);
}

void FileCollectRequestView::dropAll() {
    if (m_requestItemDlg->isShown()) m_requestItemDlg->dismiss();
    m_arrListItems.clear();
    m_scrollView->loadView();
    showEmpty();
}

void FileCollectRequestView::buttonClicked(NSObject* sender) {
    if (sender == m_btnAcceptAll.get())
        acceptAll();
    else if (sender == m_btnDenyAll.get())
        denyAll();
    else if (FileCollectPanelHost* h = host(); h && sender == m_btnBack.get())
        h->switchView(FileCollectPanelHost::kHideRequests);
}

void FileCollectRequestView::fileCollectMemberRequesting(NSNotification* n) {
    auto* e = notificationPayload<FileCollectRequest>(n, "FileCollectRequest");
    if (!e) return;
    auto item = fnd::make<FileCollectRequestItem>();
    item->nStudentIp = e->nStudentIp();
    item->llFileSizes = e->llFileSizes();
    item->nFileCount = static_cast<int32_t>(e->nFileCount());
    item->strRequestName = e->strStudentName();
    item->strFileNames = e->strFileNames();
    item->setAbMac(e->abMac());
    item->setGuidRequest(e->guidRequest());
    // The core keeps one request per identifier: one listed before under it (a restarted
    // program numbering afresh) is no longer the core's.
    std::erase_if(m_arrListItems,
                  [&](const auto& listed) { return listed->hasGuid(e->guidRequest()); });
    m_arrListItems.push_back(item);
    m_scrollView->loadView();
    showNoRequestLabel(false);
    m_btnAcceptAll->setEnabled(true);
    m_btnDenyAll->setEnabled(true);
}

void FileCollectRequestView::fileCollectMemberCanceled(NSNotification* n) {
    auto* e = notificationPayload<FileCollectCancel>(n, "FileCollectCancel");
    if (!e) return;
    const auto it = std::find_if(m_arrListItems.begin(), m_arrListItems.end(),
                                 [&](const auto& item) { return item->hasGuid(e->guidRequest()); });
    if (it != m_arrListItems.end()) {
        if (m_requestItemDlg->isShown() &&
            std::equal(e->guidRequest(), e->guidRequest() + 16, m_requestItemDlg->guidRequest()))
            m_requestItemDlg->dismiss();
        m_arrListItems.erase(it);
        m_scrollView->loadView();
    }
    if (m_arrListItems.empty()) showEmpty();
}

void FileCollectRequestView::onAccept(const uint8_t* guid) { answerOne(guid, Answer::kAccept); }

void FileCollectRequestView::onDeny(const uint8_t* guid) { answerOne(guid, Answer::kDeny); }

void FileCollectRequestView::answerOne(const uint8_t* guid, Answer answer) {
    fnd::Ref<FileCollectRequestView> keep(this);
    if (auto classroom = m_classroom.lock()) {
        if (answer == Answer::kAccept)
            classroom->acceptFileSubmit(guid);
        else
            classroom->denyFileSubmit(guid);
    }
    const auto it = std::find_if(m_arrListItems.begin(), m_arrListItems.end(),
                                 [&](const auto& item) { return item->hasGuid(guid); });
    if (it != m_arrListItems.end()) {
        if (FileCollectPanelHost* h = host(); h && h->getShowNewRequestHit() > 0)
            h->setShowNewRequestHit(h->getShowNewRequestHit() - 1);
        m_arrListItems.erase(it);
        m_scrollView->loadView();
    }
    if (!m_arrListItems.empty()) return;
    showEmpty();
    if (FileCollectPanelHost* h = host()) h->switchView(FileCollectPanelHost::kHideRequests);
}

void FileCollectRequestView::acceptAll() { answerAll(Answer::kAccept); }

void FileCollectRequestView::denyAll() { answerAll(Answer::kDeny); }

void FileCollectRequestView::answerAll(Answer answer) {
    fnd::Ref<FileCollectRequestView> keep(this);
    auto classroom = m_classroom.lock();
    const auto copy = m_arrListItems;
    for (const auto& item : copy) {
        if (classroom) {
            if (answer == Answer::kAccept)
                classroom->acceptFileSubmit(item->guidRequest());
            else
                classroom->denyFileSubmit(item->guidRequest());
        }
        std::erase(m_arrListItems, item);
    }
    m_scrollView->loadView();
    showEmpty();
    if (FileCollectPanelHost* h = host()) {
        h->setShowNewRequestHit(0);
        h->switchView(FileCollectPanelHost::kHideRequests);
    }
}

fnd::Ref<UIExtView> FileCollectRequestView::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                         uint64_t row, uint64_t) {
    if (row >= m_arrListItems.size()) return nullptr;
    fnd::Ref<UIExtView> reused =
        grid->dequeueReusableCellWithIdentifier(RequestListCell::kReuseIdentifier);
    fnd::Ref<RequestListCell> cell(dynamic_cast<RequestListCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<RequestListCell>();
        cell->initWithReuseIdentifierClassroom(RequestListCell::kReuseIdentifier,
                                               m_classroom.lock().get());
        cell->setNeighbourNames([list = fnd::Weak<FileCollectRequestView>(this)] {
            std::vector<std::string> names;
            if (auto shown = list.lock())
                for (const auto& item : shown->items()) names.push_back(item->strRequestName);
            return names;
        });
    }
    cell->setItem(m_arrListItems[row]);
    return cell;
}

void FileCollectRequestView::extScrollViewDidSelectAtRowColumn(UIExtScrollView*, uint64_t row,
                                                               uint64_t) {
    if (row >= m_arrListItems.size()) return;
    const auto& item = m_arrListItems[row];
    m_requestItemDlg->setRequestName(item->strRequestName);
    m_requestItemDlg->setFileNames(item->strFileNames);
    m_requestItemDlg->setGuidRequest(item->guidRequest());
    m_requestItemDlg->setRequestDelegate(this);
    m_requestItemDlg->show();
}
