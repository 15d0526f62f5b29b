#include "View/MainView/WaitingConnectionView.h"

#include <algorithm>
#include <cstring>

#include "Library/LibComm/Log.h"
#include "Library/LibGroupSession/MemberRecord.h"
#include "Library/LibNET/IpAddress.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Graphics/Font.h"
#include "View/Classroom/NotificationPayload.h"

namespace {

constexpr unsigned kLogLevel = 3, kLogModule = 10;
constexpr size_t kMacBytes = 6;

std::string dotted(uint32_t addressNetOrder) {
    char text[16] = {};
    unsigned long length = sizeof text;
    return CIpAddress::GetAddressString(addressNetOrder, text, length) ? text : "";
}

bool sameMac(const MemberInfo& m, const uint8_t* mac) {
    return std::memcmp(m.macAddress(), mac, kMacBytes) == 0;
}

// The dialog's content: the count line on top, the grid from y 50 down. Laid out on every size
// change, since the popup first sizes its content to nothing and autoresizing would then lose
// the grid's top margin.
class WaitingConnectionContent : public BaseView {
public:
    WaitingConnectionContent(UILabel* countLine, UIView* grid)
        : m_countLine(countLine), m_grid(grid) {}
    void layoutSubviews() override {
        const CGSize size = bounds().size;
        m_countLine->setFrame({{10, 0}, {std::max<CGFloat>(0, size.width - 10), 40}});
        m_grid->setFrame({{0, 50}, {size.width, std::max<CGFloat>(0, size.height - 50)}});
    }

private:
    UILabel* m_countLine;
    UIView* m_grid;
};

}  // namespace

WaitingConnectionCell* WaitingConnectionCell::initCell() {
    initWithReuseIdentifier(kReuseIdentifier);
    m_headImageView = fnd::make<BaseImageView>();
    m_headImageView->initWithFrame(CGRectZero);
    m_headImageView->setImage(UIImage::imageNamed("list_wait_connect_item.png"));
    m_nameLabel = fnd::make<BaseLabel>();
    m_nameLabel->initWithFrame(CGRectZero);
    m_ipLabel = fnd::make<BaseLabel>();
    m_ipLabel->initWithFrame(CGRectZero);
    m_ipLabel->setTextColor(UIColor::grayColor());
    m_selectedFlagView = BaseButton::button();
    m_selectedFlagView->setUserInteractionEnabled(false);  // the row takes the touch
    for (UIView* v : std::initializer_list<UIView*>{m_headImageView.get(), m_nameLabel.get(),
                                                    m_ipLabel.get(), m_selectedFlagView.get()})
        addSubview(v);
    return this;
}

void WaitingConnectionCell::setMember(MemberInfo* member) {
    m_nameLabel->setText(member->defaultName());
    m_ipLabel->setText(dotted(member->ipAddress()));
    setTicked(member->bSelected());
}

void WaitingConnectionCell::setTicked(bool on) {
    m_selectedFlagView->setImageForState(
        UIImage::imageNamed(on ? "btn_check_on_holo_light.png" : "btn_check_off_holo_light.png"),
        UIControlStateNormal);
    m_selectedFlagView->setImageForState(
        UIImage::imageNamed(on ? "btn_check_on_pressed_holo_light.png"
                               : "btn_check_off_pressed_holo_light.png"),
        UIControlStateHighlighted);
    m_selectedFlagView->setSelected(on);
}

// Left to right: 15, head 32, 10, name, 10, address 130, 10, tick 32, 10.
void WaitingConnectionCell::layoutSubviews() {
    const CGSize size = bounds().size;
    const CGFloat midY = (size.height - 32) / 2;
    m_headImageView->setFrame({{15, midY}, {32, 32}});
    m_selectedFlagView->setFrame({{size.width - 10 - 32, midY}, {32, 32}});
    const CGFloat ipX = size.width - 10 - 32 - 10 - 130;
    m_ipLabel->setFrame({{ipX, 0}, {130, size.height}});
    const CGFloat nameX = 15 + 32 + 10;
    m_nameLabel->setFrame({{nameX, 0}, {std::max<CGFloat>(0, ipX - 10 - nameX), size.height}});
}

WaitingConnectionView::~WaitingConnectionView() {
    if (m_observing) NSNotificationCenter::defaultCenter().removeObserver(this);
}

WaitingConnectionView* WaitingConnectionView::initWithFrameClassroom(
    CGRect frame, std::function<Classroom*()> classroom) {
    CPopupView::initWithFrame(frame);
    m_classroom = std::move(classroom);
    setTitle(oc::localizedText("dlg_wait_connect_title"));
    setItems({oc::localizedText("btn_deny"), oc::localizedText("btn_accecptall"),
              oc::localizedText("btn_accecpt")});

    m_reqNumLabel = fnd::make<BaseLabel>();
    m_reqNumLabel->initWithFrame(CGRectZero);
    m_scrollView = fnd::make<UIExtScrollView>();
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    auto content = fnd::make<WaitingConnectionContent>(m_reqNumLabel.get(), m_scrollView.get());
    content->initWithFrame({{0, 0}, {300, 200}});
    content->addSubview(m_reqNumLabel.get());
    content->addSubview(m_scrollView.get());
    setView(content.get());

    auto& centre = NSNotificationCenter::defaultCenter();
    centre.addObserverSelectorNameObject(this, &WaitingConnectionView::reqConnect, "ReqConnect");
    centre.addObserverSelectorNameObject(this, &WaitingConnectionView::cancelConnect,
                                         "CancelConnect");
    m_observing = true;
    loadView();
    return this;
}

Classroom* WaitingConnectionView::classroom() const {
    return m_classroom ? m_classroom() : Classroom::shareInstance();
}

void WaitingConnectionView::show() {
    CPopupView::show();
    loadView();
}

void WaitingConnectionView::loadView() {
    m_reqNumLabel->setText(
        oc::localizedFormat("dlg_wait_connect_count", static_cast<int>(m_arrMemberInfo.size())));
    m_scrollView->loadView();
    checkSelectedNum();
}

void WaitingConnectionView::checkSelectedNum() {
    const bool any = std::any_of(m_arrMemberInfo.begin(), m_arrMemberInfo.end(),
                                 [](const auto& m) { return m->bSelected(); });
    setItemEnbaleForIndex(any, kDeny);
    setItemEnbaleForIndex(any, kAccept);
    setItemEnbaleForIndex(!m_arrMemberInfo.empty(), kAcceptAll);
}

void WaitingConnectionView::reqConnect(NSNotification* n) {
    MemberInfo* member = notificationPayload<MemberInfo>(n, "MemberInfo");
    if (!member) return;
    if (Classroom* c = classroom(); c && c->acceptsRequests()) return;  // nobody is asked
    const uint8_t* mac = member->macAddress();
    if (std::any_of(m_arrMemberInfo.begin(), m_arrMemberInfo.end(),
                    [&](const auto& m) { return sameMac(*m, mac); }))
        return;
    member->setBSelected(true);
    m_arrMemberInfo.push_back(fnd::Ref<MemberInfo>(member));
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(
        kLogLevel, kLogModule, __FILE__, __func__, __LINE__,
        ">%s< requset to login : [mac(%x:%x:%x:%x:%x:%x])", member->defaultName().c_str(), mac[0],
        mac[1], mac[2], mac[3], mac[4], mac[5]);
    if (!isHidden()) loadView();
    if (auto* d = m_waitingDelegate.get()) d->memberReqConnect(member);
}

void WaitingConnectionView::cancelConnect(NSNotification* n) {
    auto* address = notificationPayload<StringObject>(n, "StringObject");
    if (!address || address->length() < kMacBytes) return;
    const auto* mac = reinterpret_cast<const uint8_t*>(address->string());
    auto it = std::find_if(m_arrMemberInfo.begin(), m_arrMemberInfo.end(),
                           [&](const auto& m) { return sameMac(*m, mac); });
    if (it == m_arrMemberInfo.end()) return;
    m_arrMemberInfo.erase(it);
    if (!isHidden()) loadView();
}

void WaitingConnectionView::take(const std::function<bool(const MemberInfo&)>& pick,
                                 const std::function<bool(Classroom*, const MemberInfo&)>& act) {
    Classroom* classroom = this->classroom();
    std::vector<fnd::Ref<MemberInfo>> kept;
    for (const auto& m : m_arrMemberInfo)
        if (!pick(*m) || !act(classroom, *m)) kept.push_back(m);
    m_arrMemberInfo = std::move(kept);
    loadView();
}

// A request whose record does not read cannot be handed to the core: it stays listed (and
// logged) rather than vanishing as if admitted.
bool WaitingConnectionView::accept(Classroom* classroom, const MemberInfo& member) {
    tagMEMBERINFO record{};
    if (!member.memberBuffer() ||
        !ReadMemberInfo({member.memberBuffer(), member.memberBufferSize()}, record)) {
        OCLog::PrintLogWithLevelModeFileFunctionLineFormat(
            kLogLevel, kLogModule, __FILE__, __func__, __LINE__,
            ">%s< request not accepted: its member record (%d bytes) does not read",
            member.defaultName().c_str(), static_cast<int>(member.memberBufferSize()));
        return false;
    }
    if (classroom) classroom->AcceptClientConnect(record);
    return true;
}

void WaitingConnectionView::clickedItem(NSInteger index) {
    const auto ticked = [](const MemberInfo& m) { return m.bSelected(); };
    switch (index) {
        case kDeny:
            // Denied students leave the list, so a later accept cannot let them in.
            take(ticked, [](Classroom* c, const MemberInfo& m) {
                if (c) c->RejectClientConnect(m.ipAddress());
                return true;
            });
            break;
        case kAcceptAll:
            take([](const MemberInfo&) { return true; }, &WaitingConnectionView::accept);
            // Entries left over could not be admitted: the dialog stays up to show them.
            if (m_arrMemberInfo.empty()) dismiss();
            break;
        case kAccept:
            take(ticked, &WaitingConnectionView::accept);
            break;
        default:
            break;
    }
}

fnd::Ref<UIExtView> WaitingConnectionView::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                        uint64_t row, uint64_t) {
    if (row >= m_arrMemberInfo.size()) return nullptr;
    fnd::Ref<UIExtView> reused =
        grid->dequeueReusableCellWithIdentifier(WaitingConnectionCell::kReuseIdentifier);
    fnd::Ref<WaitingConnectionCell> cell(dynamic_cast<WaitingConnectionCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<WaitingConnectionCell>();
        cell->initCell();
    }
    cell->setMember(m_arrMemberInfo[row].get());
    return cell;
}

void WaitingConnectionView::extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                              uint64_t) {
    if (row >= m_arrMemberInfo.size()) return;
    MemberInfo& member = *m_arrMemberInfo[row];
    member.setBSelected(!member.bSelected());
    if (auto* cell = dynamic_cast<WaitingConnectionCell*>(grid->viewAtIndex(row)))
        cell->setTicked(member.bSelected());
    checkSelectedNum();
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(
        kLogLevel, kLogModule, __FILE__, __func__, __LINE__,
        "Waiting Connection List Selected(%s) >%s<", member.bSelected() ? "YES" : "NO",
        member.defaultName().c_str());
}

double WaitingConnectionView::extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) {
    return grid->bounds().size.width;
}
