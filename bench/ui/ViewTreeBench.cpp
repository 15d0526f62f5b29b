// Lays out and paints a 1024×768 window of 200 labelled cells offscreen, the way a grid
// screen of the console is redrawn after a size change, and prints frames per second against
// the 60-per-second frame rate: once with layoutSubviews code, once with the same geometry
// given as Auto Layout constraints (cells against the grid, labels against their cells).
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/UIKit.h"
#include "bench/support/OffscreenStart.h"

namespace {

constexpr int kColumns = 20, kRows = 10;  // 200 cells
constexpr double kFrameRate = 60;

class Cell : public UIView {
public:
    fnd::Ref<UILabel> label = fnd::make<UILabel>();
    bool constrained = false;
    void setup(int n, bool useConstraints) {
        constrained = useConstraints;
        setBackgroundColor(UIColor::colorWithWhiteAlpha(0.9, 1));
        layer()->setBorderWidth(1);
        layer()->setCornerRadius(4);
        label->initWithFrame(CGRectZero);
        label->setFont(UIFont::systemFontOfSize(12));
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setText("Student " + std::to_string(n));
        addSubview(label.get());
        if (!constrained) return;
        // Full width less 2 pt each side, natural height, centred vertically.
        uik::makeConstraints(label.get(), [this](uik::ConstraintMaker& make) {
            make.left().right().equalTo(this).insets(UIEdgeInsetsMake(0, 2, 0, 2));
            make.centerY().equalTo(this);
        });
    }
    void layoutSubviews() override {
        if (constrained) return;
        const CGSize s = label->sizeThatFits({bounds().size.width, 0});
        label->setFrame(CGRectMake(2, (bounds().size.height - s.height) / 2,
                                   bounds().size.width - 4, s.height));
    }
};

class Grid : public UIView {
public:
    bool constrained = false;
    // Column and row as fractions of the grid's size, 2 pt in from each side.
    void constrainCell(UIView* cell, int i) {
        const CGFloat col = i % kColumns, row = i / kColumns;
        auto edge = [&](NSLayoutAttribute a, NSLayoutAttribute of, CGFloat fraction, CGFloat c) {
            auto k = NSLayoutConstraint::
                constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
                    cell, a, NSLayoutRelationEqual, this, of, fraction, c);
            addConstraint(k.get());
        };
        cell->setTranslatesAutoresizingMaskIntoConstraints(false);
        edge(NSLayoutAttributeLeft, NSLayoutAttributeRight, col / kColumns, 2);
        edge(NSLayoutAttributeWidth, NSLayoutAttributeWidth, 1.0 / kColumns, -4);
        edge(NSLayoutAttributeTop, NSLayoutAttributeBottom, row / kRows, 2);
        edge(NSLayoutAttributeHeight, NSLayoutAttributeHeight, 1.0 / kRows, -4);
    }
    void layoutSubviews() override {
        if (constrained) return;
        const CGFloat w = bounds().size.width / kColumns, h = bounds().size.height / kRows;
        for (size_t i = 0; i < subviews().size(); ++i) {
            const auto col = static_cast<CGFloat>(i % kColumns),
                       row = static_cast<CGFloat>(i / kColumns);
            subviews()[i]->setFrame(CGRectMake(col * w + 2, row * h + 2, w - 4, h - 4));
        }
    }
};

// Frames per second: a width change, the layout pass and a paint of the whole window.
double run(double seconds, bool useConstraints) {
    auto window = fnd::make<UIWindow>();
    window->initWithFrame(CGRectMake(0, 0, 1024, 768));
    window->setBackgroundColor(UIColor::whiteColor());
    auto grid = fnd::make<Grid>();
    grid->constrained = useConstraints;
    grid->initWithFrame(window->bounds());
    window->addSubview(grid.get());
    for (int i = 0; i < kColumns * kRows; ++i) {
        auto cell = fnd::make<Cell>();
        cell->initWithFrame(CGRectZero);
        grid->addSubview(cell.get());
        cell->setup(i + 1, useConstraints);
        if (useConstraints) grid->constrainCell(cell.get(), i);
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
        if (frame.isNull()) return 0;
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return frames / elapsed;
}

void print(const char* how, double perSecond) {
    std::printf(
        "view tree 1024x768, %d labelled cells%s: %.1f layouts+paints/s (%.2f ms each), %.2fx the "
        "%.0f fps frame rate\n",
        kColumns * kRows, how, perSecond, 1000 / perSecond, perSecond / kFrameRate, kFrameRate);
}

}  // namespace

int main(int argc, char** argv) {
    bench::OffscreenStart start(argc, argv);
    if (!start.ready()) return 1;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3;
    const double byCode = run(seconds, false);
    const double byConstraints = run(seconds, true);
    if (byCode <= 0 || byConstraints <= 0) return 1;
    print("", byCode);
    print(" by constraints", byConstraints);
    std::printf("constraints cost: %.2fx the frame time of layout code\n", byCode / byConstraints);
    return 0;
}
