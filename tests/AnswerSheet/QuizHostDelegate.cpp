#include "tests/AnswerSheet/QuizHostDelegate.h"

#include <cstdio>
#include <iostream>
#include <thread>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "tests/AnswerSheet/QuizFrameSupport.h"

namespace {

const _GUID kSheetId{{0xC8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
const std::vector<uint8_t> kTimeLimit{0xDC, 0x05, 0, 0};  // 25 minutes in seconds

}  // namespace

QuizHostDelegate::QuizHostDelegate(std::string title, std::vector<QuestionPtr> questions) {
    m_sheet.SetName(std::move(title));
    m_sheet.SetQuestions(questions);
    m_questions = std::move(questions);
}

bool QuizHostDelegate::applicationDidFinishLaunchingWithOptions(UIApplication* app,
                                                                const fnd::Dictionary&) {
    m_teacher.Open(fnd::AppPaths::documents());  // where the frame keeps its folders
    m_teacher.StartAnswerSheet(kSheetId);
    m_window = fnd::make<UIWindow>();
    m_window->initWithFrame(UIScreen::mainScreen()->bounds());
    m_window->setBackgroundColor(UIColor::whiteColor());
    auto root = fnd::make<UIViewController>();
    uik::setRootViewController(m_window.get(), root.get());
    m_frame = fnd::make<AnswerSheetFrameView>();
    m_frame->initWithFrame(CGRectZero);
    root->view()->addSubview(m_frame.get());
    m_window->makeKeyAndVisible();
    app->addWindow(m_window.get());
    std::thread([this] { readCommands(); }).detach();
    std::printf("shown\n");
    std::fflush(stdout);
    return true;
}

void QuizHostDelegate::readCommands() {
    std::string line;
    while (std::getline(std::cin, line)) {
        DispatchQueue::main().async([this, line] { perform(line); });
    }
}

void QuizHostDelegate::raise(int event, const std::vector<uint8_t>& bytes) {
    m_teacher.answerSheet->NotifyEvent(event, static_cast<int>(bytes.size()),
                                       bytes.empty() ? nullptr : bytes.data());
}

void QuizHostDelegate::perform(const std::string& command) {
    using namespace quizframe_test;
    if (command == "paper") {
        raise(kStart);
        raise(kSetId, kStudentId);
        raise(kQuizTime, kTimeLimit);
        m_teacher.PlaceQuizPaper(QuizFile(m_questions, m_sheet.GetName()));
        raise(kPaperArrived, kSuccess);
    } else if (command == "submit") {
        m_frame->onSubmitClick();
    } else if (command == "submitted") {
        raise(kSubmited);
    } else if (command == "result") {
        raise(kResultStart);
        m_teacher.PlaceResultFile(ResultFile(m_sheet));
        raise(kResultArrived, kSuccess);
    } else if (command == "stop") {
        raise(kStop);
    } else {
        std::printf("unknown command %s\n", command.c_str());
    }
    // The raised events reach the frame on the main queue first.
    DispatchQueue::main().async([this] {
        std::printf("state %d\n", m_frame->showState());
        std::fflush(stdout);
    });
}
