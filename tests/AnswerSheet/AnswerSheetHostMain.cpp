// answersheet-host: the student's answer-sheet screen in a real window, for the tests under
// Xvfb (the teacher's console never shows it). The shell in testing mode with the answer list
// of a sheet of every kind; answers go to the answers file in the folder given as the first
// argument. Prints "shown" once the window is up, then runs until it is ended.
#include <cstdio>
#include <string>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/App/UIApplicationMain.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "View/AnswerSheet/AnswersheetListView.h"
#include "View/AnswerSheet/AnswersheetView.h"
#include "View/AnswerSheet/DataHelper.h"

namespace {

constexpr double kReportAfterSeconds = 0.5;

std::vector<QuestionPtr> DemoQuestions() {
    std::vector<QuestionPtr> q;
    q.push_back(std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), 0, 4));
    q.push_back(std::make_shared<CTrueFalseQuestion>(std::make_unique<CTrueFalseAnswer>(), 1));
    q.push_back(std::make_shared<CCompletionQuestion>(std::make_unique<CCompletionAnswer>(), 2, 2));
    q.push_back(std::make_shared<CEssayQuestion>(std::make_unique<CEssayAnswer>(), 3));
    q.push_back(std::make_shared<CHandWritingQuestion>(std::make_unique<CHandWritingAnswer>(), 4));
    return q;
}

class HostDelegate : public NSObject, public UIApplicationDelegate {
public:
    explicit HostDelegate(std::string folder) : m_folder(std::move(folder)) {}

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
        m_shell->addContentView(m_list.get());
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
    std::string m_folder;
    CAnswerSheet m_sheet;
    fnd::Ref<UIWindow> m_window;
    fnd::Ref<AnswersheetView> m_shell;
    fnd::Ref<AnswersheetListView> m_list;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: answersheet-host FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    return UIApplicationMain(
        1, argv, [folder] { return fnd::Ref<NSObject>(fnd::make<HostDelegate>(folder)); });
}
