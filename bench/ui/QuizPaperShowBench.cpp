// How long a quiz paper takes to show, by its number of questions: one page image and the
// five kinds of question in turn, spread over the page in rows of ten. Timed on the main
// thread from the sheet given to the paper view and the answer list to the first paint of
// the window, markers included (the screen is frozen that long), with the markers that paint
// drew; then the longest turn of the main loop until the page's pixels, decoded on another
// thread, are in place (the longest the screen cannot answer meanwhile), and the time until
// they are. The largest row is the most the stream reader accepts. Each figure is the median
// of the runs.
//
//   build/bench/ui/ui_quiz_paper_show_bench [runs=5]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheetStream.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Graphics.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/UIKit.h"
#include "View/AnswerSheet/AnswerSheetQuizPaperView.h"
#include "View/AnswerSheet/AnswersheetListView.h"
#include "View/AnswerSheet/QuizPaperPages.h"
#include "bench/support/OffscreenStart.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr CGSize kPage{2048, 2800};
constexpr int kColumns = 10;

std::string writePage(const std::filesystem::path& dir) {
    UIGraphicsBeginImageContextWithOptions(kPage, true, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setRGBFillColor(1, 1, 0.95, 1);
    c->fillRect({{0, 0}, kPage});
    c->setRGBFillColor(0.2, 0.2, 0.2, 1);
    for (CGFloat y = 40; y < kPage.height; y += 40) c->fillRect({{60, y}, {kPage.width - 120, 6}});
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const fnd::Data png = UIImagePNGRepresentation(image.get());
    const std::string path = (dir / "page.png").string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
    return path;
}

std::vector<QuestionPtr> questions(size_t count) {
    std::vector<QuestionPtr> out;
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<int32_t>(i);
        QuestionPtr q;
        switch (i % 5) {
            case 0:
                q = std::make_shared<CChoiceQuestion>(std::make_unique<CChoiceAnswer>(), index, 4);
                break;
            case 1:
                q = std::make_shared<CTrueFalseQuestion>(std::make_unique<CTrueFalseAnswer>(),
                                                         index);
                break;
            case 2:
                q = std::make_shared<CCompletionQuestion>(std::make_unique<CCompletionAnswer>(),
                                                          index, 2);
                break;
            case 3:
                q = std::make_shared<CEssayQuestion>(std::make_unique<CEssayAnswer>(), index);
                break;
            default:
                q = std::make_shared<CHandWritingQuestion>(std::make_unique<CHandWritingAnswer>(),
                                                           index);
                break;
        }
        q->m_ptPosition.x = static_cast<int16_t>(60 + 195 * (i % kColumns));
        q->m_ptPosition.y = static_cast<int16_t>(40 + 40 * (i / kColumns));
        q->m_fScore = 2;
        out.push_back(std::move(q));
    }
    return out;
}

struct Shown {
    double shownMs = 0, longestTurnMs = 0, pixelsMs = 0;
    size_t drawn = 0;
};

Shown showOnce(const std::string& page, size_t count) {
    CAnswerSheet sheet;
    sheet.SetPapers({page});
    sheet.SetQuestions(questions(count));
    auto window = fnd::make<UIWindow>();
    window->initWithFrame({{0, 0}, {1024, 768}});
    window->makeKeyAndVisible();
    QWidget* widget = uik::detail::ViewAccess::widget(window.get());
    (void)widget->grab();

    const auto start = Clock::now();
    auto paper = fnd::make<AnswerSheetQuizPaperView>();
    paper->initWithFrame({{0, 0}, {650, 768}});
    auto list = fnd::make<AnswersheetListView>();
    list->initWithFrame({{650, 0}, {374, 768}});
    window->addSubview(paper.get());
    window->addSubview(list.get());
    paper->setAnswerSheet(&sheet);
    list->setAnswerSheetAndAnswerPath(&sheet, "");
    window->layoutIfNeeded();
    (void)widget->grab();
    Shown shown;
    shown.shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    shown.drawn = paper->markers() ? paper->markers()->markersDrawn() : 0;
    // Until the pixels are in place, each turn of the main loop timed.
    const auto deadline = Clock::now() + std::chrono::seconds(600);
    while (quizpaper::decodesInFlight() > 0 && Clock::now() < deadline) {
        const auto turn = Clock::now();
        fnd::MainLoop::drain();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - turn).count();
        shown.longestTurnMs = std::max(shown.longestTurnMs, ms);
        if (ms < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fnd::MainLoop::runUntilIdle();
    (void)widget->grab();
    shown.pixelsMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    paper->dismiss();
    list->dismiss();
    window->setHidden(true);
    sheet.DeleteAllQuestion();
    return shown;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenStart start(argc, argv);
    if (!start.ready()) return 1;
    NSBundle::setMainBundlePath(CLASSROOM_BUNDLE_DIR);  // the markers' artwork
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs <= 0) return 1;
    const auto dir =
        std::filesystem::temp_directory_path() / ("quiz-paper-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string page = writePage(dir);
    if (page.empty()) return 1;

    std::printf("quiz paper, one %.0fx%.0f page, time to show (median of %d runs):\n", kPage.width,
                kPage.height, runs);
    std::printf("  %9s  %30s  %13s  %17s  %16s\n", "questions", "first paint with markers (ms)",
                "markers drawn", "longest turn (ms)", "page pixels (ms)");
    const size_t sizes[] = {10, 100, 500, 1000, CAnswerSheetStream::kMaxQuestions};
    (void)showOnce(page, 10);  // warms up the artwork and the fonts
    for (const size_t count : sizes) {
        std::vector<double> shown, turn, pixels;
        size_t drawn = 0;
        for (int r = 0; r < runs; ++r) {
            const Shown s = showOnce(page, count);
            shown.push_back(s.shownMs);
            turn.push_back(s.longestTurnMs);
            pixels.push_back(s.pixelsMs);
            drawn = s.drawn;
        }
        std::printf("  %9zu  %30.1f  %13zu  %17.1f  %16.1f\n", count, median(shown), drawn,
                    median(turn), median(pixels));
    }
    std::filesystem::remove_all(dir);
    return 0;
}
