#include "View/MainView/MainViewController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Library/LibComm/Log.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/OrvPreferences.h"
#include "Library/LibOcUtils/Preferences.h"
#include "Library/LibOcUtils/QZDevice.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "Platform/UIKit/Controllers/UIPopoverController.h"
#include "Platform/UIKit/Core/ToolTip.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "View/FileCollect/FileCollectView.h"

namespace {

constexpr unsigned kLogLevel = 3, kLogModule = 10;

bool isTablet() {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
}

fnd::Ref<UIImage> stretchable(const char* name) {
    auto image = UIImage::imageNamed(name);
    return image ? image->resizableImageWithCapInsetsResizingMode({10, 10, 10, 10},
                                                                  UIImageResizingModeStretch)
                 : nullptr;
}

fnd::Ref<MainViewTypeSegmentItem> viewTypeItem(int64_t type, const std::string& normal,
                                               const std::string& selected) {
    auto item = fnd::make<MainViewTypeSegmentItem>();
    item->nViewType = type;
    if (!normal.empty()) item->normalImage = UIImage::imageNamed(normal);
    if (!selected.empty()) item->selectedImage = UIImage::imageNamed(selected);
    item->selectedBackground = stretchable("bg_view_selected.png");
    return item;
}

}  // namespace

const std::array<const char*, 15> MainViewController::kObservedNotifications = {
    "broadcastStart",
    "broadcastStop",
    "functionExecStop",
    "receiveMessage",
    "handUp",
    "hideOptionsView",
    "fileCollectNewRequestHit",
    "fileCollectMemberRequesting",
    "updateClassModel",
    "MemberLogin",
    "MemberLogout",
    "QuitLumoraNoti",
    "otherTeacherOnChannel",
    "demoMemberLeft",
    Classroom::kWarningNotification};

MainViewController::MainViewController(Classroom* classroom, const Preferences* features)
    : m_classroom(classroom),
      m_sharedClassroom(classroom == nullptr),
      m_features(features),
      m_functions([this] { return this->classroom(); }),
      m_dispatcher(m_functions, *this, !QZDevice::isBelowVersion(11.0)) {}

fnd::Ref<UIColor> MainViewController::applicationColour() {
    return UIColor::colorWithRedGreenBlueAlpha(65 / 255.0, 122 / 255.0, 175 / 255.0, 1);
}

const Preferences& MainViewController::features() const {
    return m_features ? *m_features : *Preferences::shareInstance();
}

MainViewController::~MainViewController() {
    removeObserver();
    removeMemberObserver();
}

Classroom* MainViewController::classroom() const {
    if (m_sharedClassroom) return Classroom::shareInstance();
    return m_classroom.lock().get();
}

void MainViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    layoutHead();
    layoutLeftMenu();
    createContentView();
    layoutThumbList();
    m_headViewSegment->setSelectedWithType(true, 0);
    createMessageView();
    createWaitingConnectionView();
    addObserver();
    addMemberObserver();
    placeCornerToasts();
    m_laidOutSize = view()->bounds().size;
    m_dispatcher.showRunningFunction();
}

void MainViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    Classroom* classroom = this->classroom();
    if (!classroom) return;
    // The facade starts the class once and ignores later calls; the start says itself when it
    // ended. Coming back from another screen starts nothing, so it says nothing.
    classroom->start();
}

void MainViewController::layoutHead() {
    const bool tablet = isTablet();
    const CGFloat width = view()->bounds().size.width;
    m_headMenu = fnd::make<BaseImageView>();
    m_headMenu->initWithFrame({{0, kHeaderY}, {width, kHeaderHeight}});
    m_headMenu->setBackgroundColor(applicationColour());
    m_headMenu->setUserInteractionEnabled(true);

    auto icon = fnd::make<BaseImageView>();
    icon->initWithFrame({{5, (kHeaderHeight - 40) / 2}, {40, 40}});
    icon->setImage(UIImage::imageNamed("appIcon.png"));
    m_headMenu->addSubview(icon.get());

    const CGFloat titleWidth = tablet ? 180 : 120;
    auto title = fnd::make<BaseLabel>();
    title->initWithFrame({{50, 0}, {titleWidth, kHeaderHeight}});
    title->setTextColor(UIColor::whiteColor());
    title->setFont(UIFont::boldSystemFontOfSize(24));
    title->setText(oc::oemText("frm_classroom_home_title_company"));
    m_headMenu->addSubview(title.get());

    const Preferences& features = this->features();
    std::vector<fnd::Ref<MainViewTypeSegmentItem>> items{
        viewTypeItem(0, "view_monitor_normal.png", "view_monitor_selected.png")};
    if (features.isMenuEnableWithKey("TeacherTopMenuPolicy"))
        items.push_back(viewTypeItem(2, "view_policy_normal.png", "view_policy_selected.png"));
    if (features.isMenuEnableWithKey("TeacherLeftMenuFileCollect"))
        items.push_back(
            viewTypeItem(3, "view_filereceive_normal.png", "view_filereceive_selected.png"));
    const CGFloat barX = 50 + titleWidth + 5;
    const CGFloat barWidth = (tablet ? 51 : 41) * 4;  // room for the items that come and go
    m_headViewSegment = fnd::make<MainViewTypeSegment>();
    m_headViewSegment->initWithFrame({{barX, kHeaderHeight - 45}, {barWidth, 45}});
    m_headViewSegment->setDelegate(this);
    m_headViewSegment->setItems(items);
    m_headMenu->addSubview(m_headViewSegment.get());

    const CGFloat areaWidth = tablet ? 320 : 200;
    const CGFloat areaX = width - (tablet ? 40 : 5) - areaWidth;
    m_buttonArea = fnd::make<BaseView>();
    m_buttonArea->initWithFrame({{areaX, 0}, {areaWidth, kHeaderHeight}});
    m_headMenu->addSubview(m_buttonArea.get());

    struct HeaderButton {
        NSInteger tag;
        const char* normal;
        const char* pressed;
        const char* tip;  // what the picture stands for, shown under the pointer
        bool present;
    };
    const auto website = features.teacherConfigedURL();
    const HeaderButton table[] = {
        {5, "option_cloud_normal.png", "option_cloud_pressed.png", "tip_header_cloud",
         features.isLumoraEnable()},
        {6, "option_website_normal.png", "option_website_pressed.png", "tip_header_website",
         website && !website->empty()},
        {0, "option_silence_normal.png", "option_silence_pressed.png", "tip_header_silence", true},
        {1, "option_unsilence_normal.png", "option_unsilence_pressed.png", "tip_header_release",
         true},
        {2, "option_autoConnect_normal.png", "option_autoConnect_pressed.png", "tip_header_connect",
         true},
        {3, "option_message_normal.png", "option_message_pressed.png", "tip_header_messages",
         features.isMenuEnableWithKey("TeacherTopMenuMessage")},
        {4, "option_setting_normal.png", "option_setting_pressed.png", "tip_header_settings", true},
    };
    std::vector<fnd::Ref<BaseButton>> shown;
    for (const auto& entry : table) {
        if (!entry.present) continue;
        auto button = BaseButton::button();
        button->setTag(entry.tag);
        button->setImageForState(UIImage::imageNamed(entry.normal), UIControlStateNormal);
        auto pressed = UIImage::imageNamed(entry.pressed);
        button->setImageForState(pressed, UIControlStateHighlighted);
        button->setImageForState(pressed, UIControlStateSelected);
        uik::setToolTip(button.get(), oc::localizedText(entry.tip));
        button->addTargetActionForControlEvents(this, &MainViewController::optionChanged,
                                                UIControlEventTouchUpInside);
        shown.push_back(button);
    }
    // Placed from the last: the last touches the area's right edge.
    const CGFloat gap = tablet ? 5 : 0;
    CGFloat right = areaWidth;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        (*it)->setFrame({{right - 40, (kHeaderHeight - 40) / 2}, {40, 40}});
        right -= 40 + gap;
        m_buttonArea->addSubview(it->get());
    }
    for (const auto& button : shown) {
        if (button->tag() == 3) {
            m_messageButton = button;
            auto badge = fnd::make<BaseImageView>();
            badge->initWithFrame({{0, 0}, {24, 24}});
            badge->setBackgroundColor(UIColor::clearColor());
            badge->setTag(kBadgeTag);
            button->addSubview(badge.get());
        } else if (button->tag() == kAutoConnectButton) {
            OrvPreferences* prefs = OrvPreferences::shareInstance();
            button->setSelected(prefs->isAutoConnect() != 0);
            prefs->addObserverForKeyPathOptionsContext(this, "isAutoConnect", 0, button.get());
            m_observingAutoConnect = true;
        }
    }
    view()->addSubview(m_headMenu.get());
}

std::vector<BaseButton*> MainViewController::headerButtons() const {
    std::vector<BaseButton*> out;
    for (const auto& v : m_buttonArea->subviews())
        if (auto* b = dynamic_cast<BaseButton*>(v.get())) out.push_back(b);
    std::sort(out.begin(), out.end(), [](BaseButton* a, BaseButton* b) {
        return a->frame().origin.x < b->frame().origin.x;
    });
    return out;
}

void MainViewController::layoutLeftMenu() {
    const CGRect head = m_headMenu->frame();
    const CGFloat y = head.origin.y + head.size.height;
    const CGFloat width = isTablet() ? 216 : UIScreen::mainScreen()->bounds().size.width / 4;
    m_leftMenu = fnd::make<MainMenuView>();
    m_leftMenu->initWithFrame({{0, y}, {width, view()->bounds().size.height - y}});
    m_leftMenu->setDelegate(this);

    struct Entry {
        const char* key;
        const char* text;
        bool oemTable;
        int64_t type;
        const char* normal;
        const char* selected;
    };
    static const Entry kEntries[] = {
        {"TeacherLeftMenuBroadcast", "frm_function_screencast", true, 0,
         "menu_broadcast_normal.png", "menu_broadcast_selected.png"},
        {"TeacherLeftMenuDemo", "frm_function_demo", true, 1, "menu_demo_normal.png",
         "menu_demo_selected.png"},
        {"TeacherLeftMenuMonitor", "frm_function_monitor", true, 2, "menu_monitor_normal.png",
         "menu_monitor_selected.png"},
        {"TeacherLeftMenuFileSend", "frm_function_filesend", false, 5,
         "menu_fileDistribution_normal.png", "menu_fileDistribution_selected.png"},
        {"TeacherLeftMenuFileCollect", "frm_function_filecollect", false, 6,
         "menu_fileCollection_normal.png", "menu_fileCollection_selected.png"},
        {"TeacherLeftMenuRegister", "frm_function_registerstudent", false, 7,
         "menu_register_normal.png", "menu_register_selected.png"},
        {"TeacherLeftMenuWhiteboard", "frm_function_whiteboard", false, 9,
         "menu_whiteboard_normal.png", "menu_whiteboard_selected.png"},
    };
    const auto background = stretchable("bg_menu_selected.png");
    std::vector<fnd::Ref<MenuItem>> items;
    for (const Entry& entry : kEntries) {
        if (!features().isMenuEnableWithKey(entry.key)) continue;
        auto item = fnd::make<MenuItem>();
        item->title = entry.oemTable ? oc::oemText(entry.text) : oc::localizedText(entry.text);
        item->nMenuType = entry.type;
        item->normalImage = UIImage::imageNamed(entry.normal);
        item->selectedImage = UIImage::imageNamed(entry.selected);
        item->pressedImage = item->selectedImage;
        item->pressedBackground = background;
        item->selectedBackground = background;
        items.push_back(item);
    }
    m_leftMenu->setMenuItems(items);
    view()->addSubview(m_leftMenu.get());
}

void MainViewController::createContentView() {
    const CGRect bounds = view()->bounds();
    const CGFloat x = std::floor(m_leftMenu->frame().origin.x + m_leftMenu->frame().size.width);
    const CGFloat y = std::floor(m_headMenu->frame().origin.y + m_headMenu->frame().size.height);
    m_contentView = fnd::make<BaseView>();
    m_contentView->initWithFrame({{x, y}, {bounds.size.width - x, bounds.size.height - y}});
    m_contentView->setBackgroundColor(UIColor::whiteColor());
    m_contentView->setAutoresizesSubviews(true);
    view()->addSubview(m_contentView.get());
}

void MainViewController::layoutThumbList() {
    const CGSize size = m_contentView->bounds().size;
    m_thumbListCtrlView = fnd::make<ThumbListCtrlView>();
    m_thumbListCtrlView->initWithFrameClassroom(
        {{0, 0}, size}, classroom(),
        [](CGRect frame, Classroom* c) -> fnd::Ref<FileCollectListView> {
            auto list = fnd::make<FileCollectView>();
            list->initWithFrameClassroom(frame, c);
            return list;
        });
    m_thumbListCtrlView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                             UIViewAutoresizingFlexibleHeight);
    m_thumbListCtrlView->setRollCallRoundHandler(
        [weak = fnd::Weak<MainViewController>(this)](bool running) {
            if (auto self = weak.lock()) self->m_dispatcher.rollCallRoundChanged(running);
        });
    m_contentView->addSubview(m_thumbListCtrlView.get());
}

void MainViewController::createMessageView() {
    if (m_messageView) return;
    const CGSize size = m_contentView->bounds().size;
    m_messageView = fnd::make<MessageView>();
    fnd::Weak<MainViewController> weak(this);
    m_messageView->initWithFrameClassroom(
        {{size.width, 3}, {size.width - 6, size.height - 6}},
        [weak] { return weak.lock() ? weak.lock()->classroom() : nullptr; });
    m_messageView->setDelegate(this);
    m_messageView->setM_delegate(this);
    m_messageView->setAutoresizingMask(
        UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
        UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    m_messageView->setHidden(true);
    m_contentView->addSubview(m_messageView.get());
}

void MainViewController::createWaitingConnectionView() {
    if (m_waitingConnectionView) return;
    const CGSize size =
        isTablet() ? CGSize{500, 400} : CGSize{400, 0.8 * view()->bounds().size.height};
    m_waitingConnectionView = fnd::make<WaitingConnectionView>();
    m_waitingConnectionView->initWithFrameClassroom({{0, 0}, size},
                                                    [this] { return this->classroom(); });
    m_waitingConnectionView->setWaitingDelegate(this);
}

void MainViewController::createFileSendView() {
    if (m_fileSendView) return;
    m_fileSendView = fnd::make<FileSendView>();
    m_fileSendView->initWithFrameClassroom({{0, 0}, m_contentView->bounds().size}, classroom());
    m_fileSendView->setHidden(true);
    m_contentView->addSubview(m_fileSendView.get());
}

void MainViewController::addObserver() {
    if (m_observing) return;
    m_observing = true;
    auto& centre = NSNotificationCenter::defaultCenter();
    centre.addObserverSelectorNameObject(this, &MainViewController::startBroadcast,
                                         "broadcastStart");
    centre.addObserverSelectorNameObject(this, &MainViewController::stopBroadcast, "broadcastStop");
    const std::map<std::string_view, void (MainViewController::*)(NSNotification*)> handlers{
        {"functionExecStop", &MainViewController::functionExecStop},
        {"receiveMessage", &MainViewController::receiveMessage},
        {"handUp", &MainViewController::memberHandUp},
        {"fileCollectNewRequestHit", &MainViewController::fileCollectNewRequestHit},
        {"fileCollectMemberRequesting", &MainViewController::fileCollectMemberRequesting},
        {"hideOptionsView", &MainViewController::hideOptionsView},
        {"QuitLumoraNoti", &MainViewController::OnCloudBackClicked},
        {"otherTeacherOnChannel", &MainViewController::otherTeacherOnChannel},
        {"demoMemberLeft", &MainViewController::demoMemberLeft},
        {Classroom::kWarningNotification, &MainViewController::classroomWarning},
    };
    for (const char* name : kObservedNotifications) {
        const std::string_view n(name);
        if (n == "broadcastStart" || n == "broadcastStop") continue;
        auto it = handlers.find(n);
        centre.addObserverSelectorNameObject(
            this, it == handlers.end() ? &MainViewController::heard : it->second, name);
    }
}

void MainViewController::removeObserver() {
    if (!m_observing) return;
    m_observing = false;
    NSNotificationCenter::defaultCenter().removeObserver(this);
    if (m_observingAutoConnect)
        OrvPreferences::shareInstance()->removeObserverForKeyPath(this, "isAutoConnect");
    m_observingAutoConnect = false;
}

void MainViewController::addMemberObserver() {
    Classroom* classroom = this->classroom();
    if (!classroom) return;
    classroom->addObserverForKeyPathOptionsContext(this, "members", NSKeyValueObservingOptionNew,
                                                   nullptr);
    m_observingMembers = true;
    showMembers();
}

void MainViewController::removeMemberObserver() {
    if (!m_observingMembers) return;
    m_observingMembers = false;
    if (!m_sharedClassroom) {
        if (auto own = m_classroom.lock()) own->removeObserverForKeyPath(this, "members");
        return;
    }
    Classroom::shareInstance()->removeObserverForKeyPath(this, "members");
}

void MainViewController::showMembers() {
    Classroom* classroom = this->classroom();
    if (!classroom) return;
    const auto members = classroom->members();
    if (m_messageView) m_messageView->setMembers(members);
    if (m_thumbListCtrlView) m_thumbListCtrlView->setMembers(members);
}

// The member notifications also refresh the counts; the others wait for their screens. The
// member list hears the same notifications, maybe after the console: the counts are read once
// every observer has run.
void MainViewController::heard(NSNotification* n) {
    if (n->name() == "MemberLogin" || n->name() == "MemberLogout") {
        fnd::Weak<MainViewController> weak(this);
        DispatchQueue::main().async([weak] {
            if (auto self = weak.lock()) self->showMembers();
        });
    }
    if (n->name() == "MemberLogin") OnAddClassModel(n);
    if (n->name() == "MemberLogout") OnDelClassModel(n);
    if (n->name() == "updateClassModel") OnUpdateClassModel();
}

void MainViewController::observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath,
                                                                     NSObject* object,
                                                                     const NSKeyValueChange&,
                                                                     void* context) {
    if (keyPath == "members") {
        showMembers();
    } else if (keyPath == "isAutoConnect" && object == OrvPreferences::shareInstance()) {
        if (auto* button = static_cast<BaseButton*>(context))
            button->setSelected(OrvPreferences::shareInstance()->isAutoConnect() != 0);
    }
}

void MainViewController::mainViewTypeSegmentItemSelectedWithType(MainViewTypeSegment*,
                                                                 int64_t type) {
    m_thumbListCtrlView->setViewType(type);
    if (type == 6 || type == 7) {
        if (m_broadcastView) m_broadcastView->setHidden(type != 6);
        if (m_fileSendView) m_fileSendView->setHidden(type != 7);
        return;
    }
    if (m_broadcastView) m_broadcastView->setHidden(true);
    if (m_fileSendView) m_fileSendView->setHidden(true);
    static const std::map<int64_t, int> kSessionViewType{{0, 1}, {1, 2}, {2, 5}, {3, 3}, {4, 11}};
    auto it = kSessionViewType.find(type);
    if (it != kSessionViewType.end() && classroom()) classroom()->switchBaseViewType(it->second);
}

// Over the messages a view's icon leaves them, the one chosen beneath them for that view again.
bool MainViewController::mainViewTypeSegmentItemTapped(MainViewTypeSegment*, int64_t type) {
    if (!m_messageView || m_messageView->isHidden()) return false;
    enableMessageView();
    return type == m_typeUnderMessages;
}

void MainViewController::menuViewResize(CGRect menu) {
    const CGFloat width = view()->bounds().size.width - menu.size.width;
    CGRect content = m_contentView->frame();
    m_contentView->setFrame({{menu.size.width, content.origin.y}, {width, content.size.height}});
    const CGSize size = m_contentView->bounds().size;
    // The message panel keeps its place: open over the content, closed right of it.
    if (m_messageView)
        m_messageView->setFrame(
            {{m_messageView->isHidden() ? size.width : 3, 3}, {size.width - 6, size.height - 6}});
    if (m_fileSendView)
        m_fileSendView->setFrame({{0, 0}, size});
    else
        createFileSendView();
    m_thumbListCtrlView->setFrame({{0, 0}, size});
    m_thumbListCtrlView->resizeViewFrame();
    if (m_broadcastView) {
        // In full screen it covers the window: laid out at the content's size, it would keep
        // that layout when stretched over the window.
        const bool full =
            m_broadcastView->isFullScreenMode() && m_broadcastView->superview() == view();
        m_broadcastView->setFrame(full ? view()->bounds() : CGRect{{0, 0}, size});
        m_broadcastView->resizeViewFrame();
    }
}

void MainViewController::startBroadcast(NSNotification* n) {
    if (m_broadcastView) return;
    fnd::Weak<MainViewController> weak(this);
    m_broadcastView = fnd::make<BroadcastView>(std::make_unique<FacadeScreenViewClassroom>([weak] {
        auto self = weak.lock();
        return self ? self->classroom() : nullptr;
    }));
    m_broadcastView->initWithFrame(m_contentView->bounds());
    m_broadcastView->setDelegate(this);
    fnd::Ref<BroadcastPassiveParams> params;
    if (n) {
        const auto& info = n->userInfo();
        if (auto it = info.find("BroadcastPassiveParams"); it != info.end())
            params = it->second.object<BroadcastPassiveParams>();
    }
    m_broadcastView->setBroadcastParams(params);
    m_broadcastView->setFullScreenMode(false);
    m_contentView->addSubview(m_broadcastView.get());
    const MenuItem* menu = m_leftMenu->selectedMenu();
    const int64_t function = menu ? menu->nMenuType : -1;
    fnd::Ref<MainViewTypeSegmentItem> item =
        function == 1 ? viewTypeItem(6, "view_broadcast_normal.png", "view_broadcast_selected.png")
        : function == 2 ? viewTypeItem(6, "view_control_normal.png", "view_control_selected.png")
                        : viewTypeItem(6, "", "");
    m_headViewSegment->addItem(item.get());
    m_headViewSegment->setSelectedWithType(true, 6);
    if (classroom() && classroom()->function() == kFunctionMonitor)
        m_broadcastView->setMonitorView(true);
}

void MainViewController::stopBroadcast(NSNotification*) {
    if (!m_broadcastView) return;
    m_broadcastView->removeFromSuperview();
    m_broadcastView = nullptr;
    m_leftMenu->cancelSelected();
    m_headViewSegment->deleteItemWithType(6);
}

void MainViewController::fullScreenMode(bool on) {
    if (!m_broadcastView) return;
    if (m_broadcastView->isFullScreenMode() == on) {
        OCLog::PrintLogWithLevelModeFileFunctionLineFormat(kLogLevel, kLogModule, __FILE__,
                                                           __func__, __LINE__,
                                                           "same full screen mode:%d", on ? 1 : 0);
        return;
    }
    m_broadcastView->setFullScreenMode(on);
    const CGRect content = m_contentView->frame();
    fnd::Ref<BroadcastView> screen = m_broadcastView;
    if (on) {
        view()->addSubview(screen.get());
        screen->setFrame(content);
    }
    // Full screen is the whole window, the strip above the header too.
    const CGRect target = on ? view()->bounds() : content;
    fnd::Weak<MainViewController> weak(this);
    UIView::animateWithDurationAnimationsCompletion(
        kFullScreenSeconds, [screen, target] { screen->setFrame(target); },
        [weak, screen, on](bool) {
            auto self = weak.lock();
            if (on || !self || self->m_broadcastView != screen) return;
            screen->setFrame({{0, 0}, self->m_contentView->bounds().size});
            self->m_contentView->addSubview(screen.get());
        });
}
