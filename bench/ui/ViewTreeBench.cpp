// Lays out and paints a 1024×768 window of 200 labelled cells offscreen, the way a grid
// screen of the console is redrawn after a size change, and prints frames per second against
// the 60-per-second frame rate.
#include <QApplication>
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/UIKit.h"

namespace {

constexpr int kColumns = 20, kRows = 10;  // 200 cells
constexpr double kFrameRate = 60;

class Cell : public UIView {
public:
    fnd::Ref<UILabel> label = fnd::make<UILabel>();
    void setup(int n) {
        setBackgroundColor(UIColor::colorWithWhiteAlpha(0.9, 1));
        layer()->setBorderWidth(1);
        layer()->setCornerRadius(4);
        label->initWithFrame(CGRectZero);
        label->setFont(UIFont::systemFontOfSize(12));
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setText("Student " + std::to_string(n));
        addSubview(label.get());
    }
    void layoutSubviews() override {
        const CGSize s = label->sizeThatFits({bounds().size.width, 0});
        label->setFrame(CGRectMake(2, (bounds().size.height - s.height) / 2,
                                   bounds().size.width - 4, s.height));
    }
};

class Grid : public UIView {
public:
    void layoutSubviews() override {
        const CGFloat w = bounds().size.width / kColumns, h = bounds().size.height / kRows;
        for (size_t i = 0; i < subviews().size(); ++i) {
            const auto col = static_cast<CGFloat>(i % kColumns),
                       row = static_cast<CGFloat>(i / kColumns);
            subviews()[i]->setFrame(CGRectMake(col * w + 2, row * h + 2, w - 4, h - 4));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (!gfx::initialize()) return 1;
    fnd::MainLoop::initialize();
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3;

    auto window = fnd::make<UIWindow>();
    window->initWithFrame(CGRectMake(0, 0, 1024, 768));
    window->setBackgroundColor(UIColor::whiteColor());
    auto grid = fnd::make<Grid>();
    grid->initWithFrame(window->bounds());
    window->addSubview(grid.get());
    for (int i = 0; i < kColumns * kRows; ++i) {
        auto cell = fnd::make<Cell>();
        cell->initWithFrame(CGRectZero);
        cell->setup(i + 1);
        grid->addSubview(cell.get());
    }
    window->makeKeyAndVisible();
    QWidget* widget = uik::detail::ViewAccess::widget(window.get());

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int frames = 0;
    double elapsed = 0;
    while (elapsed < seconds) {
        // Alternate widths so every cell moves and lays out its label again.
        grid->setFrame(CGRectMake(0, 0, frames % 2 ? 1000 : 1024, 768));
        window->layoutIfNeeded();
        const QPixmap frame = widget->grab();
        if (frame.isNull()) return 1;
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double perSecond = frames / elapsed;
    std::printf(
        "view tree 1024x768, %d labelled cells: %.1f layouts+paints/s (%.2f ms each), %.2fx the "
        "%.0f fps frame rate\n",
        kColumns * kRows, perSecond, 1000 / perSecond, perSecond / kFrameRate, kFrameRate);
    return 0;
}
