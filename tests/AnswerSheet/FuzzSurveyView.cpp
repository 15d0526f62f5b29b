// Survey-start records as the survey view takes them: the bytes become SurveyParams as the
// survey work's event table builds them, then go to the view's start (its accept check, the
// content and its layout, offscreen), a tap on every choice, and the teacher's stop. Whatever
// the record holds (short, more than eight choices, any type, any picture bytes) the view
// must stay inside its items.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Library/LibAnswerSheet/SurveyMainWork.h"
#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/UIKit.h"
#include "View/AnswerSheet/SurveyStudentView.h"

namespace {

// The answer goes nowhere; the state still moves as it would.
class DroppingCallback : public ISurveySendCallback {
public:
    void NotifyStateCallback(const uint8_t*, uint32_t) override {}
    bool SendDataCallback(const uint8_t*, uint32_t) override { return true; }
};

struct Screen {
    fnd::Ref<UIWindow> window;
    fnd::Ref<SurveyStudentView> view;
    DroppingCallback callback;
    SurveyMainWork work{&callback};
};

Screen* g_screen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    if (!gfx::initialize()) std::abort();
    fnd::MainLoop::initialize();
    NSBundle::setMainBundlePath(CLASSROOM_BUNDLE_DIR);
    g_screen = new Screen;
    g_screen->window = fnd::make<UIWindow>();
    g_screen->window->initWithFrame({{0, 0}, {1024, 768}});
    g_screen->window->makeKeyAndVisible();
    g_screen->view = fnd::make<SurveyStudentView>();
    g_screen->view->init();
    g_screen->view->setFrame(g_screen->window->bounds());
    g_screen->window->addSubview(g_screen->view.get());
    g_pSurveyMainWork = &g_screen->work;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SurveyStudentView* view = g_screen->view.get();
    g_screen->work.StartSurvey(_GUID{}, 0, size % 2 == 1);
    auto params = fnd::make<SurveyParams>();
    params->initWithBufferSize(data, static_cast<uint32_t>(size));
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        notification_name::kSurveyProcessStart, nullptr, {{"SurveyParams", fnd::Value(params)}});
    g_screen->window->layoutIfNeeded();
    const auto items = view->choiceItems();
    for (const auto& item : items) view->choiceItemClicked(item.get());
    (void)view->getAnswerData();
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        notification_name::kSurveyProcessStop, nullptr, {});
    view->resetUI();
    return 0;
}
