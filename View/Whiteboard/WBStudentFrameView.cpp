// The student frame's construction and layout, the client's notification codes, the client
// notices, the teacher's command records and the canvases' delegate calls.
#include "View/Whiteboard/WBStudentFrameView.h"

#include "Library/LibComm/Log.h"
#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "Library/LibWhiteboard/PacketInfo.h"
#include "Library/LibWhiteboard/WBClientMainWork.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"
#include "View/Whiteboard/WBButtonStyle.h"

namespace {

constexpr int kLogLevel = 2;
constexpr int kLogModule = 12;
constexpr CGFloat kTitleHeightPad = 60, kTitleHeightPhone = 40;
constexpr CGFloat kSaveFontSize = 20;
constexpr CGFloat kSaveButtonExtra = 48;  // the icon and the button's margins
constexpr CGFloat kSaveButtonInset = 4;   // above and below
constexpr CGFloat kButtonCapInset = 12;
constexpr CGFloat kBarGrey = 247.0 / 255;

WBClientMainWork* Client() { return WBClientMainWork::GetWbClientMainWorkInstance(); }

void Constrain(UIView* host, const std::string& format, const uik::ViewsDictionary& views) {
    host->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {}, views));
}

}  // namespace

WBStudentFrameView::~WBStudentFrameView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

UIView* WBStudentFrameView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &WBStudentFrameView::nativeNotice, kNoticeName);
    buildTools();
    buildTitleBar();
    buildContent();
    showDrawToolbar(false);
    return this;
}

void WBStudentFrameView::buildTitleBar() {
    const CGFloat titleHeight = wbstyle::isPad() ? kTitleHeightPad : kTitleHeightPhone;
    m_pTitleView = fnd::make<UIView>();
    m_pTitleView->initWithFrame(CGRectMake(0, 0, bounds().size.width, titleHeight));
    m_pTitleView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    addSubview(m_pTitleView.get());

    auto bgView = fnd::make<UIImageView>();
    bgView->initWithFrame(CGRectZero);
    bgView->setBackgroundColor(UIColor::colorWithWhiteAlpha(kBarGrey, 1));
    bgView->setOpaque(true);

    const std::string saveTitle = NSLocalizedString("shareboard_save");
    const fnd::Ref<UIFont> font = UIFont::systemFontOfSize(kSaveFontSize);
    const CGFloat saveWidth =
        StringSize::sizeForStringWithFontFontSize(saveTitle, font, kSaveFontSize).width +
        kSaveButtonExtra;
    mSaveButton = UIButton::buttonWithType(UIButtonTypeCustom);
    mSaveButton->setTitleForState(saveTitle, UIControlStateNormal);
    mSaveButton->titleLabel()->setFont(font);
    mSaveButton->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    mSaveButton->setTitleColorForState(UIColor::lightGrayColor(), UIControlStateDisabled);
    if (fnd::Ref<UIImage> pressed = UIImage::imageNamed("button_style1_pressed.png"))
        mSaveButton->setBackgroundImageForState(
            pressed->resizableImageWithCapInsets(UIEdgeInsetsMake(
                kButtonCapInset, kButtonCapInset, kButtonCapInset, kButtonCapInset)),
            UIControlStateHighlighted);
    mSaveButton->setImageForState(UIImage::imageNamed("wb_save.png"), UIControlStateNormal);
    mSaveButton->addTargetActionForControlEvents(this, &WBStudentFrameView::savePicButtonClicked,
                                                 UIControlEventTouchUpInside);

    auto unVisiableView = fnd::make<UIView>();
    unVisiableView->initWithFrame(CGRectZero);
    unVisiableView->setHidden(true);

    mTitleLabel = fnd::make<UILabel>();
    mTitleLabel->initWithFrame(CGRectZero);
    mTitleLabel->setTextAlignment(NSTextAlignmentCenter);
    mTitleLabel->setText("Head title");

    for (UIView* v : {static_cast<UIView*>(bgView.get()), static_cast<UIView*>(mSaveButton.get()),
                      unVisiableView.get(), static_cast<UIView*>(mTitleLabel.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_pTitleView->addSubview(v);
    }
    const uik::ViewsDictionary views = {{"bgView", bgView.get()},
                                        {"saveButton", mSaveButton.get()},
                                        {"unVisiableView", unVisiableView.get()},
                                        {"mTitleLabel", mTitleLabel.get()}};
    UIView* bar = m_pTitleView.get();
    Constrain(bar, "H:|-0-[bgView]-0-|", views);
    Constrain(bar, "V:|-0-[bgView]-0-|", views);
    Constrain(bar, fnd::stringWithFormat("H:[saveButton(==%f)]-20-|", saveWidth), views);
    Constrain(bar,
              fnd::stringWithFormat("V:|-%f-[saveButton]-%f-|", kSaveButtonInset, kSaveButtonInset),
              views);
    Constrain(bar, fnd::stringWithFormat("H:|-20-[unVisiableView(==%f)]", saveWidth), views);
    Constrain(
        bar,
        fnd::stringWithFormat("V:|-%f-[unVisiableView]-%f-|", kSaveButtonInset, kSaveButtonInset),
        views);
    Constrain(bar, "V:|-2-[mTitleLabel]-2-|", views);
    Constrain(bar, "H:[unVisiableView]-10-[mTitleLabel]-10-[saveButton]", views);
}

void WBStudentFrameView::buildContent() {
    m_pContentView = fnd::make<UIView>();
    m_pContentView->initWithFrame(CGRectZero);
    m_pContentView->setBackgroundColor(UIColor::whiteColor());
    addSubview(m_pContentView.get());

    mScrollToolBar = fnd::make<UIScrollView>();
    mScrollToolBar->initWithFrame(CGRectZero);
    mScrollToolBar->setBackgroundColor(UIColor::colorWithWhiteAlpha(kBarGrey, 1));
    m_pContentView->addSubview(mScrollToolBar.get());

    for (fnd::Ref<SbCanvas>* canvas : {&m_pCodrawCanvas, &m_pDemoCanvas}) {
        *canvas = fnd::make<SbCanvas>();
        (*canvas)->initWithFrame(CGRectZero);
        (*canvas)->setCanvasDelegate(fnd::WeakProtocol<CanvasDelegate>(this));
        (*canvas)->setCanShareAndCanStertch(false, false);
        m_pContentView->addSubview(canvas->get());
    }
    m_pCodrawCanvas->setCanvasId(wb::ORV_CANVAS_ID_CODRAW);
    m_pDemoCanvas->setCanvasId(kDemoCanvasId);

    mDrawToolBar = fnd::make<wbDrawToolBar>();
    mDrawToolBar->initWithFrameToolbarType(CGRectZero, wbDrawToolBar::kVertical);
    mDrawToolBar->setToolBarDelegate(this);
    mDrawToolBar->setBackgroundColor(UIColor::colorWithWhiteAlpha(kBarGrey, 1));
    mScrollToolBar->addSubview(mDrawToolBar.get());
    brushViewItemSelected(0);
    if (!wbstyle::isPad())
        mScrollToolBar->setContentSize(CGSizeMake(0, mDrawToolBar->getToolBarHeight()));
}

void WBStudentFrameView::layoutSubviews() {
    UIView::layoutSubviews();
    layoutCanvases();
}

void WBStudentFrameView::layoutCanvases() {
    const CGRect all = bounds();
    const CGFloat top = m_pTitleView->frame().size.height;
    m_pTitleView->setFrame(CGRectMake(0, 0, all.size.width, top));
    m_pContentView->setFrame(CGRectMake(0, top, all.size.width, all.size.height - top));
    const CGSize area = m_pContentView->bounds().size;
    // The demonstration canvas always fills the area; the co-draw canvas makes room for the
    // toolbar.
    m_pDemoCanvas->setFrame(CGRectMake(0, 0, area.width, area.height));
    if (!m_bToolbarVisiable || m_nShowCanvasType != kShowCodraw) {
        m_pCodrawCanvas->setFrame(CGRectMake(0, 0, area.width, area.height));
        return;
    }
    const CGFloat barWidth = mDrawToolBar->getToolBarWidth();
    mDrawToolBar->setFrame(CGRectMake(0, 0, barWidth, mDrawToolBar->getToolBarHeight()));
    mScrollToolBar->setFrame(CGRectMake(0, 0, barWidth, area.height));
    m_pCodrawCanvas->setFrame(CGRectMake(barWidth, 0, area.width - barWidth, area.height));
}

void WBStudentFrameView::showDrawToolbar(bool show) {
    m_pDemoCanvas->setHidden(m_nShowCanvasType == kShowCodraw);
    m_pCodrawCanvas->setHidden(m_nShowCanvasType != kShowCodraw);
    if (!show) {
        mScrollToolBar->setHidden(true);
        layoutCanvases();
        return;
    }
    if (!wbstyle::isPad())
        mScrollToolBar->setContentSize(CGSizeMake(0, mDrawToolBar->getToolBarHeight()));
    layoutCanvases();
    mScrollToolBar->setHidden(false);
    mDrawToolBar->resetButtonPopMenuShow();
}

void WBStudentFrameView::setLocalInterface(uint32_t address) {
    m_pCodrawCanvas->setLocalInterface(address);
    m_pDemoCanvas->setLocalInterface(address);
}

void WBStudentFrameView::reset() {
    dismissAllDlg();
    m_pCodrawCanvas->resetForStudent();
    resetShareBoardParams();
    canvasNotReady(wb::ORV_CANVAS_ID_CODRAW);
    canvasNotReady(kDemoCanvasId);
}

void WBStudentFrameView::canvasNotReady(int canvasId) {
    WBClientMainWork* client = Client();
    if (!client) return;
    if (canvasId == kDemoCanvasId)
        client->SetDemoCanvasReady(0);
    else
        client->SetCodrawCanvasReady(0);
}

void WBStudentFrameView::nativeNotifySyncBufSizeBuffer(int code, int size, const uint8_t* buffer) {
    const std::span<const uint8_t> bytes = buffer && size > 0
                                               ? std::span<const uint8_t>(buffer, size_t(size))
                                               : std::span<const uint8_t>();
    if (wb::CheckClientNotice(code, bytes) != wb::ClientNoticeCheck::Ok) return;
    switch (code) {
        case wb::kClientReset:
            reset();
            break;
        case wb::kClientCommand:
            processRecvCommand(bytes);
            break;
        case wb::kClientDemoPacket:
            m_pDemoCanvas->putFrameFrameSize(bytes);
            m_pDemoCanvas->flushDraw();
            break;
        case wb::kClientCodrawPacket:
            m_pCodrawCanvas->putFrameFrameSize(bytes);
            m_pCodrawCanvas->flushDraw();
            break;
        case wb::kClientFlushBoth:
            m_pDemoCanvas->flushDraw();
            m_pCodrawCanvas->flushDraw();
            break;
        case wb::kClientResetOwnNumbers:
            m_pCodrawCanvas->resetSelPacketArrayNo();
            break;
        case wb::kClientShowDemo:
            setShowType(kShowDemo);
            break;
        case wb::kClientShowCodraw:
            setShowType(kShowCodraw);
            break;
        case wb::kClientResetDemo:
            m_pDemoCanvas->resetForStudent();
            canvasNotReady(kDemoCanvasId);
            break;
        case wb::kClientClearDemo:
            m_pDemoCanvas->clearCanvas();
            break;
        case wb::kClientResetCodraw:
            m_pCodrawCanvas->resetForStudent();
            resetShareBoardParams();
            canvasNotReady(wb::ORV_CANVAS_ID_CODRAW);
            break;
        case wb::kClientClearCodraw:
            m_pCodrawCanvas->clearCanvas();
            break;
        case wb::kClientKeepOwnPacket:
            m_pCodrawCanvas->addSelfPacket(Packet_Info(bytes));
            break;
        case wb::kClientResetFinishNo:
            m_bResetFinishNo = true;
            break;
        case wb::kClientLocalAddress:
            setLocalInterface(wb::ClientLocalAddress(bytes));
            break;
        case wb::kClientFreeOwnPackets:
            m_pCodrawCanvas->freeSelfPackets();
            break;
        default:
            break;
    }
}

void WBStudentFrameView::nativeNotice(NSNotification* notification) {
    const auto found = notification->userInfo().find(kNoticeKey);
    if (found == notification->userInfo().end()) return;
    WhiteboardClientNotice* notice = found->second.object<WhiteboardClientNotice>();
    if (!notice) return;
    switch (notice->nNoticeType()) {
        case kNoticeShare:
            shareCanvas(notice->nDrawer() != 0 ? 1 : 0);
            break;
        case kNoticeWait:
            ORV_LOG(kLogLevel, kLogModule, "Witting canvas %d ...",
                    static_cast<int>(notice->waitCanvasType()));
            setShowWaittingViewWaitType(true, static_cast<int>(notice->waitCanvasType()));
            break;
        case kNoticeTip: {
            const std::span<const uint8_t> name =
                notice->packetBuffer()
                    ? std::span<const uint8_t>(notice->packetBuffer(), notice->cbFrame())
                    : std::span<const uint8_t>();
            showTipActiveName(static_cast<int>(notice->nShowTipType()), wb::ReadTipName(name));
            break;
        }
        case kNoticeThumb:
            m_pCodrawCanvas->sendThumbnailWidthHeight(static_cast<int>(notice->nThumbnailWidth()),
                                                      static_cast<int>(notice->nThumbnailHeight()));
            break;
        default:
            break;
    }
}

void WBStudentFrameView::processRecvCommand(std::span<const uint8_t> record) {
    wb::ClientCommand command;
    if (wb::ReadClientCommand(record, command) != wb::ClientCommandCheck::Ok) return;
    const auto& p = command.params;
    switch (command.code) {
        case wb::kClientCmdShare:
            m_shareState.bShare = p[0];
            break;
        case wb::kClientCmdLock:
            m_shareState.bLocked = p[0];
            break;
        case wb::kClientCmdStretch:
            m_pCodrawCanvas->setStretchType(p[0]);
            m_pCodrawCanvas->stretchCanvas(
                CGRectMake(p[1], p[2], int64_t(p[3]) - p[1], int64_t(p[4]) - p[2]));
            break;
        case wb::kClientCmdShareState:
            m_shareState = {p[0], p[1], p[2], p[3], p[4]};
            break;
        case wb::kClientCmdShowName:
            m_shareState.bDisName = p[0];
            break;
        case wb::kClientCmdShowIcon:
            m_shareState.bDisIcon = p[0];
            break;
        case wb::kClientCmdUndo:
            m_pCodrawCanvas->undo();
            break;
        default:
            break;
    }
}

void WBStudentFrameView::SendDataSize(const uint8_t* data, size_t size) {
    if (m_bResetFinishNo) {
        m_pCodrawCanvas->setFinishNo(0);
        m_bResetFinishNo = false;
    }
    if (WBClientMainWork* client = Client()) client->SendData(data, static_cast<int>(size));
}

void WBStudentFrameView::SendCommandSize(const uint8_t*, size_t) {
    ORV_LOG(kLogLevel, kLogModule, "CanvasDelegate SendCommand()");
}

void WBStudentFrameView::canvasHasReady(int canvasId) {
    WBClientMainWork* client = Client();
    if (canvasId == wb::ORV_CANVAS_ID_CODRAW) {
        ORV_LOG(kLogLevel, kLogModule, "CanvasDelegate ORV_CANVAS_ID_CODRAW canvasHasReady()");
        if (client) client->SetCodrawCanvasReady(1);
    } else if (canvasId == kDemoCanvasId) {
        ORV_LOG(kLogLevel, kLogModule,
                "CanvasDelegate ORV_CANVAS_ID_STUDENT_VIWER canvasHasReady()");
        if (client) client->SetDemoCanvasReady(1);
    }
    setShowWaittingViewWaitType(false, 0);
}

int WBStudentFrameView::saveCanvasWithRcordForeImageBkImage(int, UIImage*, UIImage*) {
    ORV_LOG(kLogLevel, kLogModule, "CanvasDelegate saveCanvasWithRcord()");
    return 0;
}

void WBStudentFrameView::resetGlobalPacketNo() {
    ORV_LOG(kLogLevel, kLogModule, "CanvasDelegate resetGlobalPacketNo()");
}
