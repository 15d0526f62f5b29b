#include "tests/AnswerSheet/QuizHostDelegate.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/ElementTags.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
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

// A page as wide as the frame's paper pane, so it shows unzoomed.
void QuizHostDelegate::nextPaper() {
    using namespace quizframe_test;
    _GUID id = kSheetId;
    id.bytes[15] = static_cast<uint8_t>(0x20 + ++m_quizzes);
    m_teacher.StartAnswerSheet(id);
    const std::string folder = fnd::AppPaths::documents();
    const CGSize page{650, 900};
    UIGraphicsBeginImageContextWithOptions(page, true, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setRGBFillColor(1, 1, 0.94, 1);
    c->fillRect({{0, 0}, page});
    c->setRGBFillColor(0.55, 0.55, 0.55, 1);
    for (CGFloat y = 50; y < page.height; y += 40) c->fillRect({{150, y}, {page.width - 200, 3}});
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const std::string path = folder + "/next-page.png";
    const fnd::Data png = UIImagePNGRepresentation(image.get());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    m_teacher.PlaceQuizPaper(QuizFile(m_questions, m_sheet.GetName() + " 2", {path}));
    raise(kPaperArrived, kSuccess);
    DispatchQueue::main().async([this] {
        m_window->layoutIfNeeded();
        AnswerSheetQuizPaperView* paper = m_frame->quizPaperView();
        QuizPaperMarkerLayer* markers = paper ? paper->markers() : nullptr;
        if (!markers || markers->count() == 0) return;
        const CGRect at = markers->convertRectToView(markers->questionFrame(0), nullptr);
        std::printf("marker %d %d %d %d\n", static_cast<int>(at.origin.x),
                    static_cast<int>(at.origin.y), static_cast<int>(at.size.width),
                    static_cast<int>(at.size.height));
        std::fflush(stdout);
    });
}

void QuizHostDelegate::printSent() {
    m_teacher.net.RunFor(0);
    std::string line = "sent";
    for (const AnswerPiece& piece : m_teacher.AnswerPieces()) {
        CReadElement root;
        if (CReadElement::Parse(piece.piece, root) != ElementError::kNone) continue;
        const auto answer = CAnswerSheetStream::FromStream_AnswerData(
            QUESTION_TYPE_CHOICE, root.FindChild(ElementTag::kAnswerData));
        line += " " + std::to_string(piece.question) + "=";
        for (const int32_t c : answer->ToChoiceAnswer()->GetChoiceIndex())
            line += static_cast<char>('A' + c);
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void QuizHostDelegate::printPlaces() {
    AnswersheetListView* list = m_frame->listView();
    if (!list) return;
    m_window->layoutIfNeeded();
    const auto print = [](const char* name, const UIView* view) {
        const CGRect at = view->convertRectToView(view->bounds(), nullptr);
        std::printf("%s %d %d %d %d\n", name, static_cast<int>(at.origin.x),
                    static_cast<int>(at.origin.y), static_cast<int>(at.size.width),
                    static_cast<int>(at.size.height));
    };
    UITableView* table = list->tableView();
    for (int32_t row = 0; row < static_cast<int32_t>(m_questions.size()); ++row) {
        UITableViewCell* cell = table->cellForRowAtIndexPath(answersheet::rowPath(row));
        if (auto* drawing = dynamic_cast<UIQuizEditHandWrittingCell*>(cell))
            print("drawing", drawing->imageView());
        if (auto* blanks = dynamic_cast<UIQuizEditCompletionCell*>(cell))
            print("blank", blanks->field(0));
    }
    std::fflush(stdout);
}

void QuizHostDelegate::printAnswered() {
    std::string line = "answered";
    const CAnswerSheet& sheet = m_frame->answerSheet();
    for (size_t row = 0; row < sheet.GetQuestionCount(); ++row) {
        const AQuestion* q = sheet.GetQuestion(static_cast<int>(row));
        if (q && q->GetAnswer() && q->GetAnswer()->IsValid()) line += " " + std::to_string(row);
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void QuizHostDelegate::perform(const std::string& command) {
    using namespace quizframe_test;
    if (command == "paper") {
        if (m_quizzes++ > 0) m_teacher.StartAnswerSheet(kSheetId);  // a quiz of its own
        raise(kStart);
        raise(kSetId, kStudentId);
        raise(kQuizTime, kTimeLimit);
        m_teacher.PlaceQuizPaper(QuizFile(m_questions, m_sheet.GetName()));
        raise(kPaperArrived, kSuccess);
    } else if (command == "next paper") {
        nextPaper();
    } else if (command == "sent") {
        printSent();
    } else if (command == "places") {
        printPlaces();
    } else if (command == "answered") {
        printAnswered();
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
