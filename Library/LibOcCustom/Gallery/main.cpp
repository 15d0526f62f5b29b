// kit-gallery: the common controls (popup, toasts, colour picker, choice list, button group,
// aligned labels, grids, paged strip, chat bubbles, image picker, save-as dialogs) on pages of
// one window. With --snapshot-dir <folder> it renders each page
// to <folder>/<page>.png offscreen and exits; otherwise it shows the pages in turn, a tap on
// the top strip moving to the next one.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/CButtonGroup.h"
#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/ColorPickerDlg.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/Gallery/CollectionPages.h"
#include "Library/LibOcCustom/SingleChoicePopupView.h"
#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcCustom/UIVerticallyAlignedLabel.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Core/QtMainLoopBackend_p.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/UIKit.h"

namespace {

using kitgallery::heading;

// Whatever a page made and must outlive its snapshot.
kitgallery::Keep g_keep;

// The save-as pages browse a scratch documents folder, never the user's own; it goes when the
// gallery ends.
struct ScratchRoot {
    std::string path;
    ~ScratchRoot() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

std::string makeScratchDocuments() {
    std::string root = (std::filesystem::temp_directory_path() / "kit-gallery-XXXXXX").string();
    if (!mkdtemp(root.data())) return {};
    fnd::AppPaths::useTestRoot(root);
    kitgallery::fillDocuments(fnd::AppPaths::documents());
    return root;
}

// Wraps a page builder that keeps its objects itself.
std::function<void(UIView*)> keeping(void (*build)(UIView*, kitgallery::Keep&)) {
    return [build](UIView* page) { build(page, g_keep); };
}

void popupPage(UIView* page) {
    page->addSubview(heading("Popup dialog").get());
    auto popup = fnd::make<CPopupView>();
    popup->initWithFrame(CGRectMake(0, 0, 420, 260));
    auto message = fnd::make<BaseLabel>();
    message->initWithFrame(CGRectZero);
    message->setText("Stop the screen broadcast for every student?");
    message->setNumberOfLines(0);
    message->setTextAlignment(NSTextAlignmentCenter);
    popup->setView(message.get());
    popup->setItems({"No", "Later", "Yes"});
    popup->setItemEnbaleForIndex(false, 1);
    popup->setTitle("Screen broadcast");
    popup->show();
    g_keep.push_back(popup);
}

void cornerToastPage(UIView* page) {
    page->addSubview(heading("Corner toast").get());
    EventMessageView::shareInstance()->showMessageWithType("Alice raised her hand.", 1);
}

void centredToastPage(UIView* page) {
    page->addSubview(heading("Centred toast").get());
    EventMessageView::shareInstance()->showMessageWithType("Files sent to 24 students.", 2);
}

void colourPickerPage(UIView* page) {
    page->addSubview(heading("Colour picker").get());
    auto dlg = fnd::make<ColorPickerDlg>();
    dlg->initWithFrame(CGRectMake(0, 0, 400, 420));
    dlg->show();
    g_keep.push_back(dlg);
}

void controlsPage(UIView* page) {
    page->addSubview(heading("Button group and aligned labels").get());
    auto group = fnd::make<CButtonGroup>();
    const char* titles[] = {"Wall", "Policy", "Files"};
    for (int i = 0; i < 3; ++i) {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame(CGRectMake(40 + 150 * i, 90, 140, 44));
        b->setTitleForState(titles[i], UIControlStateNormal);
        b->setTitleColorForState(UIColor::darkGrayColor(), UIControlStateNormal);
        b->setTitleColorForState(UIColor::whiteColor(), UIControlStateSelected);
        b->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.9, 0.9, 0.9, 1));
        page->addSubview(b.get());
        group->addButton(b.get());
    }
    group->setButtonSelectedForIndex(true, 1);
    group->buttonAtIndex(1)->setBackgroundColor(
        UIColor::colorWithRedGreenBlueAlpha(65 / 255.0, 122 / 255.0, 175 / 255.0, 1));
    g_keep.push_back(group);
    const char* names[] = {"Top", "Middle", "Bottom"};
    for (int i = 0; i < 3; ++i) {
        auto l = fnd::make<UIVerticallyAlignedLabel>();
        l->initWithFrame(CGRectMake(40 + 150 * i, 170, 140, 100));
        l->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.9, 0.95, 1, 1));
        l->setTextAlignment(NSTextAlignmentCenter);
        l->setText(names[i]);
        l->setVerticalAlignment(i);
        page->addSubview(l.get());
    }
}

void choicePage(UIView* page) {
    page->addSubview(heading("Single choice").get());
    auto choice = fnd::make<SingleChoicePopupView>();
    choice->initWithFrame(CGRectMake(0, 0, 300, 260));
    choice->setTitle("Picture quality");
    choice->setDataArray({"Low", "Medium", "High"});
    choice->show();
    choice->setDefaultSelectedIndex(1);
    g_keep.push_back(choice);
}

struct Page {
    const char* name;
    std::function<void(UIView*)> build;
};

}  // namespace

int main(int argc, char** argv) {
    std::string snapshotDir;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot-dir") == 0) snapshotDir = argv[i + 1];
    }
    if (!snapshotDir.empty()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: the shared toast lives until the process ends.
    static QApplication* app = new QApplication(argc, argv);
    if (!gfx::initialize()) return 1;
    fnd::MainLoop::initialize();
    uik::detail::installQtMainLoop();
    if (!std::getenv("CLASSROOM_BUNDLE")) NSBundle::setMainBundlePath(CLASSROOM_BUNDLE_DIR);
    // Snapshots show where things come to rest; a person watching sees things move.
    uik::setAnimationMode(snapshotDir.empty() ? uik::AnimationMode::Timed
                                              : uik::AnimationMode::Immediate);

    const ScratchRoot scratch{makeScratchDocuments()};
    if (scratch.path.empty()) return 1;

    auto window = fnd::make<UIWindow>();
    window->initWithFrame(UIScreen::mainScreen()->bounds());
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();
    auto root = fnd::make<BaseViewController>();
    uik::setRootViewController(window.get(), root.get());
    UIView* host = root->view();
    host->setBackgroundColor(UIColor::whiteColor());
    TopView::setSuperView(host);

    const std::vector<Page> pages = {
        {"kit-popup", popupPage},
        {"kit-corner-toast", cornerToastPage},
        {"kit-centred-toast", centredToastPage},
        {"kit-colour-picker", colourPickerPage},
        {"kit-choice", choicePage},
        {"kit-controls", controlsPage},
        {"kit-gallery-grid-vertical", keeping(kitgallery::gridListPage)},
        {"kit-gallery-grid-horizontal", keeping(kitgallery::gridStripPage)},
        {"kit-gallery-pager", keeping(kitgallery::pagerPage)},
        {"kit-gallery-chat", keeping(kitgallery::chatPage)},
        {"kit-gallery-image-picker", keeping(kitgallery::imagePickerPage)},
        {"kit-gallery-save-as", keeping(kitgallery::saveAsPage)},
        {"kit-gallery-file-dialog", keeping(kitgallery::fileDialogPage)}};
    auto show = [&](size_t i) {
        const auto shown = host->subviews();
        for (const auto& v : shown) v->removeFromSuperview();
        EventMessageView::shareInstance()->dismissWithAnimation(false);
        g_keep.clear();
        auto page = fnd::make<BaseView>();
        page->initWithFrame(host->bounds());
        host->addSubview(page.get());
        pages[i].build(page.get());
    };
    if (snapshotDir.empty()) {
        auto index = std::make_shared<size_t>(0);
        show(0);
        auto next = fnd::make<UITapGestureRecognizer>();
        next->addAction([&, index](UIGestureRecognizer* g) {
            if (g->locationInView(window.get()).y > 80) return;
            *index = (*index + 1) % pages.size();
            show(*index);
        });
        window->addGestureRecognizer(next.get());
        return app->exec();
    }
    std::filesystem::create_directories(snapshotDir);
    for (size_t i = 0; i < pages.size(); ++i) {
        show(i);
        fnd::MainLoop::runUntilIdle();
        window->layoutIfNeeded();
        const QImage image = uik::detail::ViewAccess::widget(window.get())->grab().toImage();
        const std::string path = snapshotDir + "/" + pages[i].name + ".png";
        if (!image.save(QString::fromStdString(path), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
        fnd::AutoreleasePool::drain();
    }
    TopView::setSuperView(nullptr);
    EventMessageView::shareInstance()->removeFromSuperview();
    g_keep.clear();
    return 0;
}
