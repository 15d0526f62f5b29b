// The survey view in a real window under a private X server. The console never shows a survey,
// so this binary is its host: the test starts Xvfb, then runs the binary again as a child that
// goes through UIApplicationMain on the xcb platform, places the shared survey view in its key
// window and has a survey work raise a single-choice survey with a picture. The parent clicks a
// choice, the submit button and the confirmation's submit button through XTest, as a student
// would, and grabs each state with the project's X11 grabber; the child reports where things
// are and the answer record its survey work sent. Every wait is bounded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Library/LibAnswerSheet/SurveyMainWork.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/App/UIApplicationMain.h"
#include "Platform/UIKit/UIKit.h"
#include "View/AnswerSheet/SurveyStudentView.h"
#include "tests/AnswerSheet/SurveyViewFixture.h"
#include "tests/support/ChildOutput.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/XvfbChildWindow.h"

namespace {

using test_support::ChildReporter;
using test_support::CountWhere;
using test_support::GrabPath;
using test_support::ReportNumbers;

constexpr const char* kChildVariable = "CLASSROOM_SURVEY_XVFB_FD";
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPatienceMs = 30000;  // a sanitized child on a loaded runner
constexpr double kSettleSeconds = 0.5;
constexpr double kPollSeconds = 0.1;
constexpr int kLayoutPolls = 200;
const _GUID kSurveyId{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

std::string Centre(const UIView* v) {
    const CGRect r = v->convertRectToView(v->bounds(), nullptr);
    std::ostringstream out;
    out << static_cast<int>(CGRectGetMidX(r)) << " " << static_cast<int>(CGRectGetMidY(r));
    return out.str();
}

// The survey's link to the teacher in the child: the sent record goes to the parent.
class ReportingCallback : public ISurveySendCallback {
public:
    explicit ReportingCallback(const ChildReporter& reporter) : m_reporter(reporter) {}
    void NotifyStateCallback(const uint8_t*, uint32_t) override {}
    bool SendDataCallback(const uint8_t* bytes, uint32_t length) override {
        std::string hex;
        char two[3];
        for (uint32_t i = 0; i < length; ++i) {
            std::snprintf(two, sizeof two, "%02x", bytes[i]);
            hex += two;
        }
        m_reporter.line("sent " + hex);
        return true;
    }

private:
    const ChildReporter& m_reporter;
};

class SurveyHost : public NSObject, public UIApplicationDelegate {
public:
    explicit SurveyHost(int fd) : m_reporter(fd), m_callback(m_reporter), m_work(&m_callback) {}
    ~SurveyHost() override { g_pSurveyMainWork = nullptr; }

    bool applicationDidFinishLaunchingWithOptions(UIApplication* app,
                                                  const fnd::Dictionary&) override {
        m_window = fnd::make<UIWindow>();
        m_window->initWithFrame(UIScreen::mainScreen()->bounds());
        m_window->setBackgroundColor(UIColor::whiteColor());
        auto root = fnd::make<UIViewController>();
        SurveyStudentView* survey = SurveyStudentView::shareInstance();
        survey->setFrame(root->view()->bounds());
        survey->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                    UIViewAutoresizingFlexibleHeight);
        root->view()->addSubview(survey);
        uik::setRootViewController(m_window.get(), root.get());
        m_window->makeKeyAndVisible();
        app->addWindow(m_window.get());

        m_work.StartSurvey(kSurveyId, 90, false);
        g_pSurveyMainWork = &m_work;
        const std::vector<uint8_t> record = surveytest::RecordOf(
            surveytest::Survey{.answer = 2, .picture = surveytest::PicturePng(320, 240)});
        m_work.NotifyEvent(2, static_cast<int>(record.size()), record.data());
        after(kSettleSeconds, [this] { reportShown(); });
        return true;
    }

private:
    void after(double seconds, std::function<void()> step) {
        DispatchQueue::main().asyncAfter(seconds, [weak = fnd::Weak<SurveyHost>(this), step] {
            if (weak.lock()) step();
        });
    }
    // Reports once the choices are laid out in the window: a loaded runner may not have run
    // the first layout yet.
    void reportShown() {
        SurveyStudentView* survey = SurveyStudentView::shareInstance();
        m_window->layoutIfNeeded();
        const bool laidOut = survey->choiceItems().size() >= 2 &&
                             survey->choiceItems()[1]->choiceButton()->bounds().size.width > 0;
        if (!laidOut && ++m_layoutPolls < kLayoutPolls)
            return after(kPollSeconds, [this] { reportShown(); });
        if (!laidOut) {
            m_reporter.line("failed: no survey laid out on screen");
            QCoreApplication::exit(1);
            return;
        }
        m_reporter.line("shown " + Centre(survey->choiceItems()[1]->choiceButton()) + " " +
                        Centre(survey->submitButton()));
        waitForAlert();
    }
    void waitForAlert() {
        const auto alerts = UIAlertView::visibleAlerts(m_window.get());
        if (alerts.empty()) return after(kPollSeconds, [this] { waitForAlert(); });
        m_reporter.line("alert " + Centre(alerts.back()->buttonForIndex(1)));
        waitForSubmit();
    }
    void waitForSubmit() {
        if (m_work.JNIJTCGetState() != SurveyMainWork::SURVEY_STATE_ANSWERED)
            return after(kPollSeconds, [this] { waitForSubmit(); });
        // The teacher ends the survey a moment later.
        after(kSettleSeconds, [this] {
            m_work.NotifyEvent(3, 0, nullptr);
            after(kSettleSeconds, [this] {
                // The window stays until the parent has grabbed it and ends the child.
                m_reporter.line("stopped " +
                                Centre(SurveyStudentView::shareInstance()->resultIcon()));
            });
        });
    }

    ChildReporter m_reporter;
    ReportingCallback m_callback;
    SurveyMainWork m_work;
    fnd::Ref<UIWindow> m_window;
    int m_layoutPolls = 0;
};

bool Orange(QRgb p) { return qRed(p) > 200 && qGreen(p) > 90 && qGreen(p) < 190 && qBlue(p) < 90; }

}  // namespace

// Runs only as the child of the test below.
TEST(SurveyXvfbChild, HostsTheSurveyView) {
    const int reportFd = test_support::ChildReportFd(kChildVariable);
    if (reportFd < 0) GTEST_SKIP() << "runs only as the child of SurveyXvfb";
    EXPECT_EQ(test_support::RunChildApplication("survey-xvfb-child", reportFd,
                                                [](int fd) { return fnd::make<SurveyHost>(fd); }),
              0);
}

TEST(SurveyXvfb, AStudentAnswersInARealWindow) {
    if (std::getenv(kChildVariable)) GTEST_SKIP() << "child run";
    test_support::XvfbChildWindow window(kWidth, kHeight);
    if (!window.available()) GTEST_SKIP() << "Xvfb is not available";
    ASSERT_EQ(window.start(kChildVariable, "SurveyXvfbChild.*"), "");
    uitest::WindowDriver& driver = window.driver();
    test_support::ChildOutput& reports = window.reports();

    ASSERT_TRUE(reports.waitFor("shown ", 1, kPatienceMs)) << "the survey never showed:\n"
                                                           << reports.log();
    const std::vector<int> shown = ReportNumbers(reports.log(), "shown");
    ASSERT_EQ(shown.size(), 4u) << reports.log();
    const QPoint choiceB(shown[0], shown[1]), submit(shown[2], shown[3]);
    QImage shot = driver.waitForStill(kPatienceMs);
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromStdString(GrabPath("survey-xvfb-shown")));
    const QRect itemB(choiceB.x() - 150, choiceB.y() - 20, 300, 40);
    EXPECT_LT(CountWhere(shot, itemB, Orange), 100u) << "B is selected before the click";

    ASSERT_TRUE(driver.click(choiceB));
    shot = driver.waitUntil([&](const QImage& s) { return CountWhere(s, itemB, Orange) > 1000; },
                            kPatienceMs);
    ASSERT_FALSE(shot.isNull()) << "the click did not select B";
    shot.save(QString::fromStdString(GrabPath("survey-xvfb-selected")));

    ASSERT_TRUE(driver.click(submit));
    ASSERT_TRUE(reports.waitFor("alert ", 1, kPatienceMs)) << "no confirmation:\n" << reports.log();
    const std::vector<int> alert = ReportNumbers(reports.log(), "alert");
    ASSERT_EQ(alert.size(), 2u);
    shot = driver.waitForStill(kPatienceMs);
    shot.save(QString::fromStdString(GrabPath("survey-xvfb-confirm")));
    ASSERT_TRUE(driver.click({alert[0], alert[1]}));

    ASSERT_TRUE(reports.waitFor("sent ", 1, kPatienceMs)) << "no answer sent:\n" << reports.log();
    std::string want = "sent 02000000";
    for (int b = 1; b <= 16; ++b) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        want += two;
    }
    want += "02000000";
    EXPECT_NE(reports.log().find(want), std::string::npos) << reports.log();

    ASSERT_TRUE(reports.waitFor("stopped ", 1, kPatienceMs)) << "no stop:\n" << reports.log();
    shot = driver.waitForStill(kPatienceMs);
    ASSERT_FALSE(shot.isNull());
    shot.save(QString::fromStdString(GrabPath("survey-xvfb-result")));
    EXPECT_EQ(reports.count("sent "), 1u) << "the stop sent a second answer";
}
