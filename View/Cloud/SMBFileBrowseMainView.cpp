#include "View/Cloud/SMBFileBrowseMainView.h"

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibSmb/SmbUrl.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBFileMgrCenter.h"

namespace {

// One centred line of a notice, as wide as the notice.
fnd::Ref<UILabel> noticeLabel(const std::string& key, fnd::Ref<UIColor> colour,
                              fnd::Ref<UIFont> font) {
    auto label = fnd::make<UILabel>();
    label->initWithFrame(CGRectZero);
    label->setText(CommonUtils::cirraneText(key));
    label->setTextColor(std::move(colour));
    label->setFont(std::move(font));
    label->setTextAlignment(NSTextAlignmentCenter);
    return label;
}

}  // namespace

SMBFileBrowseMainView::~SMBFileBrowseMainView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

bool SMBFileBrowseMainView::isValidAccountName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              c == '_'))
            return false;
    return true;
}

bool SMBFileBrowseMainView::isTeacher() const { return DataCenter::sharedInstance().isTeacher(); }

SMBFileBrowseMainView* SMBFileBrowseMainView::init() {
    CloudDiskBaseMainView::init();
    const std::string home = CommonUtils::cirraneText("homePage");
    buildTabs(CommonUtils::cirraneText(isTeacher() ? "cloudDisk" : "myCloudDisk"), true);
    rootDirBtn()->setTitleForState(home, UIControlStateNormal);
    const CGSize size = CommonUtilsUI::sizeForStrWithFont(home, rootDirBtn()->titleLabel()->font());
    uik::updateConstraints(rootDirBtn(), [&](uik::ConstraintMaker& make) {
        make.width().equalTo(size.width);
        make.height().equalTo(size.height);
    });
    // What a download cut short by a crash left in the download folder goes.
    SMBFileMgrCenter::removeLeftPartialDownloads(
        DataCenter::sharedInstance().getAccountName().value_or(""));
    if (isTeacher()) startSamba();
    observeDiskStatus();
    return this;
}

SMBFileBrowseMainView* SMBFileBrowseMainView::initWithAccountNameNickName(
    const std::string& accountName, const std::string& nickName) {
    CloudDiskBaseMainView::init();
    m_studentName = accountName;
    buildTabs(nickName, false);
    rootDirBtn()->setTitleForState(nickName, UIControlStateNormal);
    const CGSize text = gfx::sizeWithFont(nickName, rootDirBtn()->titleLabel()->font());
    uik::updateConstraints(rootDirBtn(), [&](uik::ConstraintMaker& make) {
        make.width().equalTo(text.width + 10);
        make.height().equalTo(text.height);
    });
    startSamba();
    observeDiskStatus();
    return this;
}

void SMBFileBrowseMainView::observeDiskStatus() {
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &SMBFileBrowseMainView::cloudDiskStatusChanged, kCloudDiskStatusChangedNoti);
}

fnd::Ref<UnderLineButton> SMBFileBrowseMainView::tab(const std::string& title) {
    auto button = fnd::make<UnderLineButton>();
    button->initWithFrame(CGRectZero);
    button->setTitleForState(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(kTabFontSize));
    button->titleLabel()->setLineBreakMode(NSLineBreakByTruncatingTail);
    button->setTitleColorForState(UIColor::darkGrayColor(), UIControlStateNormal);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kTabSelectedRGB),
                                  UIControlStateSelected);
    topView()->addSubview(button.get());
    return button;
}

void SMBFileBrowseMainView::buildTabs(const std::string& cloudTitle, bool withLocalTab) {
    UIView* top = topView();
    m_cloudDiskBtn = tab(cloudTitle);
    m_cloudDiskBtn->addTargetActionForControlEvents(this, &SMBFileBrowseMainView::accessCloudDisk,
                                                    UIControlEventTouchUpInside);
    const CGFloat cloudWidth =
        CommonUtilsUI::sizeForStrWithFont(cloudTitle, m_cloudDiskBtn->titleLabel()->font()).width;
    uik::makeConstraints(m_cloudDiskBtn.get(), [&](uik::ConstraintMaker& make) {
        make.left().top().bottom().equalTo(top);
        make.width().equalTo(withLocalTab ? cloudWidth : std::min(cloudWidth, kNickNameCap));
    });
    const std::string local = CommonUtils::cirraneText("localDownload");
    m_localDownloadBtn = tab(local);
    m_localDownloadBtn->addTargetActionForControlEvents(
        this, &SMBFileBrowseMainView::accessLocalDownload, UIControlEventTouchUpInside);
    m_localDownloadBtn->setHidden(!withLocalTab);
    const CGFloat localWidth =
        CommonUtilsUI::sizeForStrWithFont(local, m_localDownloadBtn->titleLabel()->font()).width;
    uik::makeConstraints(m_localDownloadBtn.get(), [&](uik::ConstraintMaker& make) {
        make.left().equalTo(m_cloudDiskBtn->rightAnchor()).offset(kTabGap);
        make.top().bottom().equalTo(top);
        make.width().equalTo(localWidth);
    });
    m_cloudDiskBtn->setSelected(true);
}

std::optional<std::string> SMBFileBrowseMainView::getServerPath() {
    DataCenter& session = DataCenter::sharedInstance();
    const std::optional<std::string> disk = session.getCloudDiskPath();
    if (!disk || disk->empty()) return std::nullopt;
    if (session.isTeacher()) {
        if (!m_studentName) return *disk;
        if (!isValidAccountName(*m_studentName)) return std::nullopt;
        return smb::childURL(*disk, *m_studentName);
    }
    const std::string account = session.getAccountName().value_or("");
    if (!isValidAccountName(account)) return std::nullopt;
    m_studentName = account;
    return smb::childURL(smb::parentURL(*disk), account);
}

std::string SMBFileBrowseMainView::getUptoStr() {
    return m_cloudDiskBtn->titleForState(UIControlStateNormal);
}

void SMBFileBrowseMainView::startSamba() {
    const std::optional<std::string> path = getServerPath();
    if (!path) return;
    DataCenter& session = DataCenter::sharedInstance();
    auto manager = fnd::make<QZSMBManager>();
    manager->setServerPath(*path);
    manager->setAuth(QZSMBAuth::authWithWorkgroupUsernamePassword(
        std::nullopt, session.getAccountName(), session.getAccountPassword()));
    setSmbMgr(manager);
    CommonUtilsUI::showActivityIndicator(this);
    connectToServer();
}

void SMBFileBrowseMainView::accessCloudDisk(NSObject*) {
    m_localDownloadBtn->setSelected(false);
    m_cloudDiskBtn->setSelected(true);
    toolBar()->cloudDiskLayout();
    DataCenter& session = DataCenter::sharedInstance();
    if (!session.isDiskExist()) {
        removeAccessLimitedView();
        loadNoDiskView();
        return;
    }
    if (!session.isTeacher() && !session.getCloudDiskAccessStatus()) {
        layoutDirectoryView();
        setDiskAccessEnable(false);
        return;
    }
    toolBar()->setToolBarEnable(true);
    loadCloudDiskFile();
}

void SMBFileBrowseMainView::accessLocalDownload(NSObject*) {
    m_localDownloadBtn->setSelected(true);
    m_cloudDiskBtn->setSelected(false);
    toolBar()->localDownloadLayout();
    removeSelectedAllStatus();
    mutableSelectedIndexs().clear();
    toolBar()->setToolBarEnable(true);
    selectAllBtn()->setHidden(false);
    if (m_noDiskView) m_noDiskView->setHidden(true);
    if (m_diskAccessLimitedView) m_diskAccessLimitedView->setHidden(true);
    fileItemListView()->setHidden(false);
    loadLocalDownload();
}

void SMBFileBrowseMainView::setDiskAccessEnable(bool enable) {
    if (m_localDownloadBtn->isSelected() || !DataCenter::sharedInstance().isDiskExist()) return;
    if (enable) {
        if (!smbMgr()) startSamba();
        removeNoDiskView();
        removeAccessLimitedView();
        resetViewToNormal();
        accessCloudDisk(nullptr);
        return;
    }
    cancelOption();
    removeAccessLimitedView();
    showOverList(diskAccessLimitedView());
    coverList();
    removeListEmptyView();
    removePopView();
    removeUploadView();
    removeModelView();
}

void SMBFileBrowseMainView::cloudDiskStatusChanged(NSNotification*) {
    if (m_localDownloadBtn->isSelected()) return;
    DataCenter& session = DataCenter::sharedInstance();
    if (!session.isDiskExist()) {
        loadNoDiskView();
        return;
    }
    removeNoDiskView();
    if (session.isTeacher()) {
        resetViewToNormal();
        return;
    }
    if (!session.getCloudDiskAccessStatus()) {
        setDiskAccessEnable(false);
        return;
    }
    removeAccessLimitedView();
    resetViewToNormal();
    accessCloudDisk(nullptr);
}

void SMBFileBrowseMainView::loadNoDiskView() {
    removeSelectedAllStatus();
    removeSelectedIndexs();
    removeAccessLimitedView();
    if (m_noDiskView && m_noDiskView->superview())
        m_noDiskView->setHidden(false);
    else
        showOverList(noDiskView());
    coverList();
    removeListEmptyView();
}

void SMBFileBrowseMainView::coverList() {
    fileItemListView()->setHidden(true);
    toolBar()->setToolBarEnable(false);
    mutableSelectedIndexs().clear();
    selectAllBtn()->setSelected(false);
    selectAllBtn()->setHidden(true);
}

void SMBFileBrowseMainView::removeNoDiskView() {
    if (!m_noDiskView) return;
    m_noDiskView->removeFromSuperview();
    m_noDiskView = nullptr;
}

void SMBFileBrowseMainView::removeAccessLimitedView() {
    if (!m_diskAccessLimitedView) return;
    m_diskAccessLimitedView->removeFromSuperview();
    m_diskAccessLimitedView = nullptr;
}

void SMBFileBrowseMainView::resetViewToNormal() {
    selectAllBtn()->setHidden(false);
    toolBar()->setToolBarEnable(true);
    fileItemListView()->setHidden(false);
}

UIView* SMBFileBrowseMainView::noDiskView() {
    if (!m_noDiskView) m_noDiskView = notice("noCloudDisk", "noCloudDiskHintForStu");
    return m_noDiskView.get();
}

UIView* SMBFileBrowseMainView::diskAccessLimitedView() {
    if (!m_diskAccessLimitedView) m_diskAccessLimitedView = notice("cloudDiskAccessLimited", {});
    return m_diskAccessLimitedView.get();
}

fnd::Ref<UIView> SMBFileBrowseMainView::notice(const std::string& titleKey,
                                               const std::optional<std::string>& hintKey) {
    auto view = fnd::make<UIView>();
    view->initWithFrame(CGRectZero);
    UIView* box = view.get();
    auto image = fnd::make<UIImageView>();
    image->initWithImage(CommonUtilsUI::getImgFromBundleWithName("noDisk"));
    box->addSubview(image.get());
    uik::makeConstraints(image.get(), [box](uik::ConstraintMaker& make) {
        make.centerX().equalTo(box);
        make.centerY().equalTo(box).offset(-kNoticeImageLift);
    });
    fnd::Ref<UILabel> title =
        noticeLabel(titleKey, UIColor::grayColor(), UIFont::boldSystemFontOfSize(kNoticeTitleSize));
    box->addSubview(title.get());
    uik::makeConstraints(title.get(), [&](uik::ConstraintMaker& make) {
        make.left().right().equalTo(box);
        make.top().equalTo(image->bottomAnchor()).offset(kNoticeTitleGap);
    });
    if (hintKey) {
        fnd::Ref<UILabel> hint = noticeLabel(*hintKey, UIColor::lightGrayColor(),
                                             UIFont::systemFontOfSize(kNoticeHintSize));
        box->addSubview(hint.get());
        uik::makeConstraints(hint.get(), [&](uik::ConstraintMaker& make) {
            make.left().right().equalTo(box);
            make.top().equalTo(title->bottomAnchor()).offset(kNoticeHintGap);
        });
    }
    return view;
}

void SMBFileBrowseMainView::showOverList(UIView* shown) {
    shown->setHidden(false);
    addSubview(shown);
    UIView* list = fileItemListView();
    uik::makeConstraints(shown, [list](uik::ConstraintMaker& make) { make.edges().equalTo(list); });
}
