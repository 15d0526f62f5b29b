#include "Platform/UIKit/Testing/UITestCase.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Controllers/PopoverOverlay_p.h"
#include "Platform/UIKit/Controllers/WindowLayers_p.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Input/TouchDispatcher_p.h"
#include "Platform/UIKit/Services/AVAudioPlayer.h"
#include "Platform/UIKit/Text/TextInputHost_p.h"

namespace uik::test {

namespace {
// Quiet means a round in which no main-loop turn ran; bounded so a self-feeding loop ends.
constexpr int kMaxPumpRounds = 100;

// A UI test never reaches the user's own folders: one that asks for a folder outside a
// fixture's temporary root fails.
const bool g_userFoldersGuarded = [] {
    fnd::AppPaths::requireTestRoot();
    return true;
}();

void pumpQt() {
    // One non-blocking pass over Qt's queues (window exposure, paint requests); Qt's own
    // loop is never entered.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::filesystem::path snapshotFolder() {
    if (const char* dir = std::getenv("UIK_SNAPSHOT_DIR")) return dir;
    return std::filesystem::current_path() / "snapshots" / "uikit";
}
}  // namespace

void UITestCase::SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "uikit-tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);  // lives for the whole binary
    }
    // The build's assembled bundle, unless the run names another; a test may still pick its
    // own fixture bundle.
    if (const char* given = std::getenv("CLASSROOM_BUNDLE"); !given || !*given)
        NSBundle::setMainBundlePath(CLASSROOM_BUNDLE_DIR);
    GraphicsTest::SetUpTestSuite();
}

void UITestCase::SetUp() {
    GraphicsTest::SetUp();
    UIApplication::sharedApplication()->resetForTesting();
    ExternalOpener::shared().setRecording(true);
    ExternalOpener::shared().clearRecorded();
    uik::setNullAudioOutput(true);
    uik::clearPlayedSounds();
    uik::detail::dropAllAnimations();
    uik::setAnimationMode(uik::AnimationMode::Immediate);
    uik::setSimulatedKeyboard(true);
    KeyboardManager& keyboard = KeyboardManager::sharedManager();
    keyboard.reset();
    keyboard.setEnable(true);
    keyboard.setShouldResignOnTouchOutside(false);
    UITextInputMode::setPrimaryLanguageForTesting("en-US");
    m_screenSize = UIScreen::mainScreen()->bounds().size;
    m_window = fnd::make<UIWindow>();
    m_window->initWithFrame(UIScreen::mainScreen()->bounds());
    m_window->setBackgroundColor(UIColor::whiteColor());
    m_window->makeKeyAndVisible();
    runUntilIdle();
}

void UITestCase::TearDown() {
    detail::TouchDispatcher::shared().cancelAll();
    m_window = nullptr;
    runUntilIdle();
    UIScreen::mainScreen()->setSize(m_screenSize);  // a resized window resized the screen
    UIApplication::sharedApplication()->resetForTesting();
    GraphicsTest::TearDown();
}

void UITestCase::runUntilIdle() {
    for (int round = 0; round < kMaxPumpRounds; ++round) {
        pumpQt();
        const size_t turns = fnd::MainLoop::runUntilIdle();
        fnd::AutoreleasePool::drain();
        pumpQt();
        if (turns == 0) return;
    }
    ADD_FAILURE() << "runUntilIdle: still busy after " << kMaxPumpRounds << " rounds";
}

void UITestCase::advance(double seconds) {
    fnd::MainLoop::advance(seconds);
    runUntilIdle();
}

void UITestCase::tap(UIView* v, std::optional<CGPoint> inView) {
    ASSERT_NE(v, nullptr);
    const CGRect b = v->bounds();
    tapAt(v->convertPointToView(inView.value_or(CGPoint{CGRectGetMidX(b), CGRectGetMidY(b)}),
                                nullptr));
}

void UITestCase::tapAt(CGPoint p) {
    auto& d = detail::TouchDispatcher::shared();
    d.down(window(), 1, p);
    d.up(1, p);
    runUntilIdle();
}

namespace {
CGPoint centreInWindow(const UIView* v) {
    const CGRect b = v->bounds();
    return v->convertPointToView({CGRectGetMidX(b), CGRectGetMidY(b)}, nullptr);
}
}  // namespace

void UITestCase::doubleTap(UIView* v) {
    ASSERT_NE(v, nullptr);
    tapAt(centreInWindow(v));
    tapAt(centreInWindow(v));
}

void UITestCase::longPress(UIView* v, double seconds) {
    ASSERT_NE(v, nullptr);
    auto& d = detail::TouchDispatcher::shared();
    const CGPoint p = centreInWindow(v);
    d.down(window(), 1, p);
    runUntilIdle();
    advance(seconds);
    d.up(1, p);
    runUntilIdle();
}

void UITestCase::swipe(UIView* v, UISwipeGestureRecognizerDirection dir) {
    ASSERT_NE(v, nullptr);
    const CGPoint c = centreInWindow(v);
    const CGFloat reach = 80;
    const CGPoint to{c.x + (dir == UISwipeGestureRecognizerDirectionRight  ? reach
                            : dir == UISwipeGestureRecognizerDirectionLeft ? -reach
                                                                           : 0),
                     c.y + (dir == UISwipeGestureRecognizerDirectionDown ? reach
                            : dir == UISwipeGestureRecognizerDirectionUp ? -reach
                                                                         : 0)};
    drag(c, to, 0.2, 8);
}

void UITestCase::pinch(CGPoint centre, CGFloat startDistance, CGFloat endDistance, int steps) {
    auto& d = detail::TouchDispatcher::shared();
    auto at = [&](CGFloat dist, int finger) {
        return CGPoint{centre.x + (finger ? dist : -dist) / 2, centre.y};
    };
    d.down(window(), 1, at(startDistance, 0));
    d.down(window(), 2, at(startDistance, 1));
    for (int i = 1; i <= steps; ++i) {
        const CGFloat dist = startDistance + (endDistance - startDistance) * i / steps;
        d.move(1, at(dist, 0));
        d.move(2, at(dist, 1));
    }
    d.up(1, at(endDistance, 0));
    d.up(2, at(endDistance, 1));
    runUntilIdle();
}

void UITestCase::mouseDrag(CGPoint from, CGPoint to, double seconds, int steps) {
    auto& d = detail::TouchDispatcher::shared();
    d.down(window(), detail::kPointerTouchId, from);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        fnd::MainLoop::advance(seconds / steps);
        d.move(detail::kPointerTouchId,
               {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    d.up(detail::kPointerTouchId, to);
    runUntilIdle();
}

void UITestCase::drag(CGPoint from, CGPoint to, double seconds, int steps) {
    auto& d = detail::TouchDispatcher::shared();
    d.down(window(), 1, from);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        fnd::MainLoop::advance(seconds / steps);
        d.move(1, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    d.up(1, to);
    runUntilIdle();
}

bool UITestCase::isVisible(const UIView* v) const {
    for (const UIView* u = v; u; u = u->superview()) {
        if (u->isHidden() || u->alpha() <= 0) return false;
        if (!u->superview()) return u == window();
    }
    return false;
}

std::string UITestCase::dumpTree(const UIView* root) const {
    std::string out;
    std::function<void(const UIView*, int)> walk = [&](const UIView* v, int depth) {
        const CGRect f = v->frame();
        const std::string text = textOf(v);
        const std::string& id = v->accessibilityIdentifier();
        out += std::string(static_cast<size_t>(depth) * 2, ' ') +
               fnd::stringWithFormat("%@ (%g %g; %g %g) tag %lld", v->className(), f.origin.x,
                                     f.origin.y, f.size.width, f.size.height,
                                     static_cast<long long>(v->tag())) +
               (id.empty() ? "" : " id " + id) + (text.empty() ? "" : " \"" + text + "\"") +
               (v->isHidden() ? " [hidden]" : "") + "\n";
        for (const auto& s : v->subviews()) walk(s.get(), depth + 1);
    };
    walk(root ? root : window(), 0);
    return out;
}

void UITestCase::walk(UIView* v, const std::function<void(UIView*)>& fn) {
    fn(v);
    const auto subs = v->subviews();
    for (const auto& s : subs) walk(s.get(), fn);
}

std::string UITestCase::textOf(const UIView* v) {
    if (auto* label = dynamic_cast<const UILabel*>(v)) return label->text();
    if (auto* button = dynamic_cast<const UIButton*>(v)) return button->currentTitle();
    if (auto* field = dynamic_cast<const UITextField*>(v)) return field->displayText();
    if (auto* textView = dynamic_cast<const UITextView*>(v)) return textView->text();
    return {};
}

UIView* UITestCase::findByIdentifier(const std::string& id) {
    return find<UIView>([&](UIView* v) { return v->accessibilityIdentifier() == id; });
}

UIView* UITestCase::findByText(const std::string& text) {
    return find<UIView>([&](UIView* v) {
        if (auto* field = dynamic_cast<UITextField*>(v); field && !field->hasText())
            return field->placeholder() == text;
        return textOf(v) == text;
    });
}

UIButton* UITestCase::buttonTitled(const std::string& title) {
    return find<UIButton>([&](UIButton* b) { return b->currentTitle() == title; });
}

TouchScript UITestCase::touches() {
    return TouchScript(
        window(), [this] { runUntilIdle(); }, [this](double s) { advance(s); });
}

void TouchScript::run() {
    auto& d = detail::TouchDispatcher::shared();
    for (const Step& s : m_steps) {
        switch (s.kind) {
            case Kind::Down:
                d.down(m_window, s.id, s.point);
                break;
            case Kind::Move:
                d.move(s.id, s.point);
                break;
            case Kind::Up:
                d.up(s.id, d.locationOf(s.id));
                break;
            case Kind::Cancel:
                d.cancel(s.id);
                break;
            case Kind::Wait:
                m_advance(s.seconds);
                break;
        }
        m_settle();
    }
}

void UITestCase::wheel(CGPoint p, CGFloat dy, bool ctrl) {
    detail::TouchDispatcher::shared().wheel(window(), p, dy, ctrl);
    runUntilIdle();
}

// Keyboard and input method.

void UITestCase::sendToEditor(QEvent* event) {
    detail::TextInputHost* host = detail::focusedTextInputHost();
    if (!host) {
        ADD_FAILURE() << "no text input has the focus";
        return;
    }
    QCoreApplication::sendEvent(host, event);
    runUntilIdle();
}

void UITestCase::typeText(const std::string& text) {
    const QString all = QString::fromStdString(text);
    for (qsizetype i = 0; i < all.size(); ++i) {
        // A surrogate pair is one key.
        const qsizetype n = all[i].isHighSurrogate() && i + 1 < all.size() ? 2 : 1;
        const QString one = all.mid(i, n);
        i += n - 1;
        if (one == "\n") {
            pressReturn();
            continue;
        }
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, one);
        sendToEditor(&key);
    }
}

void UITestCase::typeInto(UITextField* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    tap(field);
    ASSERT_TRUE(field->isFirstResponder()) << "the field did not take the focus";
    typeText(text);
}

void UITestCase::pressReturn() {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    sendToEditor(&key);
}

void UITestCase::pressBackspace(int n) {
    for (int i = 0; i < n; ++i) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        sendToEditor(&key);
    }
}

void UITestCase::resizeWindow(CGSize size) {
    detail::ViewAccess::widget(window())->resize(static_cast<int>(size.width),
                                                 static_cast<int>(size.height));
    runUntilIdle();
}

std::vector<std::string> UITestCase::documentsHold() {
    std::vector<std::string> paths;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(fnd::AppPaths::documents(), ec), end;
         !ec && it != end; it.increment(ec))
        paths.push_back(it->path().string());
    return paths;
}

void UITestCase::expectInsideWindowAtEachSize(const std::function<std::vector<UIView*>()>& shown) {
    for (const CGSize size : {CGSize{1024, 640}, CGSize{1366, 705}, CGSize{1920, 1017}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        resizeWindow(size);
        for (UIView* view : shown()) {
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(CGRectContainsRect(window()->bounds(), frameInWindow(view)));
        }
    }
}

void UITestCase::pressEscape() {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(detail::ViewAccess::widget(window()), &key);
    runUntilIdle();
}

void UITestCase::paste(const std::string& text) {
    detail::setPasteboardString(text);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
    sendToEditor(&key);
}

void UITestCase::compose(const std::string& preedit) {
    QInputMethodEvent event(QString::fromStdString(preedit), {});
    sendToEditor(&event);
}

void UITestCase::commitComposition(const std::string& text) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromStdString(text));
    sendToEditor(&event);
}

void UITestCase::setInputLanguage(const std::string& bcp47) {
    UITextInputMode::setPrimaryLanguageForTesting(bcp47);
}

void UITestCase::setRoot(UIViewController* vc) {
    uik::setRootViewController(window(), vc);
    runUntilIdle();
}

UIViewController* UITestCase::root() const { return uik::rootViewController(window()); }

UIViewController* UITestCase::topController() const { return uik::topViewController(window()); }

UIAlertView* UITestCase::currentAlertView() const {
    const auto alerts = UIAlertView::visibleAlerts(window());
    return alerts.empty() ? nullptr : alerts.back();
}

UIAlertController* UITestCase::currentAlertController() const {
    return dynamic_cast<UIAlertController*>(topController());
}

void UITestCase::tapAlertButton(const std::string& title) {
    UIView* scope = currentAlertView()         ? detail::WindowLayers::alertLayer(window())
                    : currentAlertController() ? currentAlertController()->view()
                                               : nullptr;
    ASSERT_NE(scope, nullptr) << "no alert is shown";
    UIView* button = find<UIView>([&](UIView* v) { return textOf(v) == title; }, scope);
    ASSERT_NE(button, nullptr) << "the alert has no button \"" << title << "\"";
    tap(button);
}

UIView* UITestCase::currentPopover() const {
    const auto& overlays = detail::WindowLayers::popoverLayer(window())->subviews();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        if (auto* overlay = dynamic_cast<detail::PopoverOverlay*>(it->get()))
            return overlay->panel();
    }
    return nullptr;
}

void UITestCase::tapOutsidePopover() {
    UIView* panel = currentPopover();
    ASSERT_NE(panel, nullptr) << "no popover is shown";
    // Halfway between the panel and the window's edge, on the widest side.
    const CGRect p = frameInWindow(panel);
    const CGSize w = window()->bounds().size;
    const double left = CGRectGetMinX(p), right = w.width - CGRectGetMaxX(p);
    const double above = CGRectGetMinY(p), below = w.height - CGRectGetMaxY(p);
    const double widest = std::max({left, right, above, below});
    if (widest >= 2) {
        if (widest == left) return tapAt({left / 2, CGRectGetMidY(p)});
        if (widest == right) return tapAt({w.width - right / 2, CGRectGetMidY(p)});
        if (widest == above) return tapAt({CGRectGetMidX(p), above / 2});
        return tapAt({CGRectGetMidX(p), w.height - below / 2});
    }
    ADD_FAILURE() << "the popover covers the whole window";
}

const std::vector<std::string>& UITestCase::openedURLs() const {
    return ExternalOpener::shared().openedURLs();
}

std::vector<UILocalNotification*> UITestCase::scheduledNotifications() const {
    return UIApplication::sharedApplication()->scheduledLocalNotifications();
}

unsigned UITestCase::notificationSettings() const {
    return UIApplication::sharedApplication()->userNotificationTypes();
}

NSInteger UITestCase::badge() const {
    return UIApplication::sharedApplication()->applicationIconBadgeNumber();
}

size_t UITestCase::backgroundTaskCount() const {
    return UIApplication::sharedApplication()->backgroundTaskCount();
}

std::vector<std::string> UITestCase::playedSounds() const { return uik::playedSounds(); }

std::string UITestCase::snapshot(const std::string& name, UIView* v) {
    runUntilIdle();
    UIView* view = v ? v : window();
    const QImage image = detail::ViewAccess::widget(view)->grab().toImage();
    const std::filesystem::path folder = snapshotFolder();
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    return path;
}

void UITestCase::expectSnapshot(const std::string& name, UIView* v) {
    gfx::test::expectMatchesReference(snapshot(name, v), name);
}

}  // namespace uik::test
