// answersheet-host: the student's answer-sheet screen in a real window, for the tests under
// Xvfb (the teacher's console never shows it). The shell in testing mode with the answer list
// of a sheet of every kind; answers go to the answers file in the folder given as the first
// argument. With "--paper" the sheet has two drawn pages as wide as the left pane (so the paper
// shows them unzoomed) and the quiz paper stands beside the list; the paper's place in the
// window is printed as "paper X Y W H". With "--handwriting" the handwriting draw view stands
// in the shell instead, its canvas and camera tool printed as "canvas X Y W H" and "camera X Y
// W H". With "--quiz" the quiz frame runs a whole quiz of that sheet, driven by commands on
// standard input (QuizHostDelegate). The bundle is CLASSROOM_BUNDLE's, else the build's. Prints
// "shown" once the window is up, then runs until it is ended.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/App/UIApplicationMain.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "View/AnswerSheet/AnswerSheetQuizPaperView.h"
#include "View/AnswerSheet/AnswersheetListView.h"
#include "View/AnswerSheet/AnswersheetView.h"
#include "View/AnswerSheet/DataHelper.h"
#include "View/AnswerSheet/UIHandWrittingDrawView.h"
#include "tests/AnswerSheet/QuizHostDelegate.h"

namespace {

constexpr double kReportAfterSeconds = 0.5;
constexpr CGFloat kPageHeight = 900;

// Each question's marker stands on the paper 40 points in and 120 apart, from 40 down.
std::vector<QuestionPtr> DemoQuestions() {
    std::vector<QuestionPtr> q;
    q.push_back(std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), 0, 4));
    q.push_back(std::make_shared<CTrueFalseQuestion>(std::make_unique<CTrueFalseAnswer>(), 1));
    q.push_back(std::make_shared<CCompletionQuestion>(std::make_unique<CCompletionAnswer>(), 2, 2));
    q.push_back(std::make_shared<CEssayQuestion>(std::make_unique<CEssayAnswer>(), 3));
    q.push_back(std::make_shared<CHandWritingQuestion>(std::make_unique<CHandWritingAnswer>(), 4));
    for (size_t i = 0; i < q.size(); ++i) {
        q[i]->m_ptPosition.x = 40;
        q[i]->m_ptPosition.y = static_cast<int16_t>(40 + 120 * i);
    }
    return q;
}

// A page of printed lines on paper of a light tint.
std::string WritePage(const std::string& folder, int i, CGSize size) {
    UIGraphicsBeginImageContextWithOptions(size, true, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setRGBFillColor(1, 1, 0.94 - 0.04 * i, 1);
    c->fillRect({{0, 0}, size});
    c->setRGBFillColor(0.55, 0.55, 0.55, 1);
    for (CGFloat y = 50; y < size.height; y += 40) c->fillRect({{150, y}, {size.width - 200, 3}});
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const fnd::Data png = UIImagePNGRepresentation(image.get());
    const std::string path = folder + "/page" + std::to_string(i) + ".png";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return path;
}

enum class Screen { kList, kPaper, kHandwriting, kQuiz };

void PrintPlace(const char* name, const UIView* view) {
    const CGRect at = view->convertRectToView(view->bounds(), nullptr);
    std::printf("%s %d %d %d %d\n", name, static_cast<int>(at.origin.x),
                static_cast<int>(at.origin.y), static_cast<int>(at.size.width),
                static_cast<int>(at.size.height));
}

class HostDelegate : public NSObject,
                     public UIApplicationDelegate,
                     public UIHandWrittingDrawViewDelegate {
public:
    HostDelegate(std::string folder, Screen screen)
        : m_folder(std::move(folder)), m_screen(screen) {}

    void onEditHandWrittingFinishAndAnswer(int32_t, const std::string&) override {}
    void onEditHandWrittingCancel() override {}
    void onShowCamera() override { m_shell->setTopBarCamera(); }

    bool applicationDidFinishLaunchingWithOptions(UIApplication* app,
                                                  const fnd::Dictionary&) override {
        CHelpFunction::SetDocumentsFolder(m_folder);
        m_sheet.SetName("Fractions");
        m_sheet.SetQuestions(DemoQuestions());
        m_window = fnd::make<UIWindow>();
        m_window->initWithFrame(UIScreen::mainScreen()->bounds());
        m_window->setBackgroundColor(UIColor::whiteColor());
        auto root = fnd::make<UIViewController>();
        uik::setRootViewController(m_window.get(), root.get());

        m_shell = fnd::make<AnswersheetView>();
        m_shell->initWithFrame(root->view()->bounds());
        m_shell->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                     UIViewAutoresizingFlexibleHeight);
        root->view()->addSubview(m_shell.get());
        m_shell->setTopBarTesting();
        m_shell->setTitleWith(m_sheet.GetName());
        m_shell->setTimeWith(DataHelper::formatTime(25 * 60));
        m_list = fnd::make<AnswersheetListView>();
        m_list->initWithFrame(CGRectZero);
        if (m_screen == Screen::kPaper)
            addPaper();
        else
            m_shell->addContentView(m_list.get());
        if (m_screen == Screen::kHandwriting) addDrawView();
        m_list->setAnswerSheetAndAnswerPath(&m_sheet, m_folder + "/answers");

        m_window->makeKeyAndVisible();
        app->addWindow(m_window.get());
        DispatchQueue::main().asyncAfter(kReportAfterSeconds, [] {
            std::printf("shown\n");
            std::fflush(stdout);
        });
        return true;
    }

private:
    void addPaper() {
        m_paper = fnd::make<AnswerSheetQuizPaperView>();
        m_paper->initWithFrame({{0, 0}, {500, 600}});
        m_shell->addContentViewsAndThe(m_paper.get(), m_list.get());
        m_window->layoutIfNeeded();
        const CGSize page{m_paper->bounds().size.width, kPageHeight};
        m_sheet.SetPapers({WritePage(m_folder, 0, page), WritePage(m_folder, 1, page)});
        m_paper->setAnswerSheet(&m_sheet);
        PrintPlace("paper", m_paper.get());
    }

    void addDrawView() {
        m_draw = fnd::make<UIHandWrittingDrawView>();
        m_draw->initWithFrame(CGRectZero);
        m_draw->setDelegate(this);
        m_draw->setQsIndexAndAnswer(4, "");
        m_shell->setTopBarHandwritting();
        m_shell->addHandWrittingView(m_draw.get());
        m_window->layoutIfNeeded();
        PrintPlace("canvas", m_draw->canvas());
        PrintPlace("camera", m_draw->toolButton(UIHandWrittingDrawView::kCamera));
    }

    std::string m_folder;
    Screen m_screen;
    CAnswerSheet m_sheet;
    fnd::Ref<UIWindow> m_window;
    fnd::Ref<AnswersheetView> m_shell;
    fnd::Ref<AnswersheetListView> m_list;
    fnd::Ref<AnswerSheetQuizPaperView> m_paper;
    fnd::Ref<UIHandWrittingDrawView> m_draw;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: answersheet-host FOLDER [--paper | --handwriting | --quiz]\n");
        return 2;
    }
    // Started by hand as well as by the tests: without a bundle named, the console's own in the
    // build, or the screen shows string keys and no artwork.
    if (const char* named = std::getenv("CLASSROOM_BUNDLE"); !named || !*named)
        NSBundle::setMainBundlePath(CLASSROOM_BUNDLE_DIR);
    const std::string folder = argv[1];
    const std::string option = argc > 2 ? argv[2] : "";
    const Screen screen = option == "--paper"         ? Screen::kPaper
                          : option == "--handwriting" ? Screen::kHandwriting
                          : option == "--quiz"        ? Screen::kQuiz
                                                      : Screen::kList;
    return UIApplicationMain(1, argv, [folder, screen] {
        if (screen == Screen::kQuiz)
            return fnd::Ref<NSObject>(fnd::make<QuizHostDelegate>("Fractions", DemoQuestions()));
        return fnd::Ref<NSObject>(fnd::make<HostDelegate>(folder, screen));
    });
}
