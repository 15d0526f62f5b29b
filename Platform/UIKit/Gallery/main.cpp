// platform-gallery: every control of the view core on pages of one window. With
// --snapshot-dir <folder> it renders each page to <folder>/<page>.png offscreen and exits;
// otherwise it shows the window and runs until closed.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Core/QtMainLoopBackend_p.h"
#include "Platform/UIKit/Core/ViewWidget_p.h"
#include "Platform/UIKit/Gallery/GalleryPages.h"
#include "Platform/UIKit/UIKit.h"

int main(int argc, char** argv) {
    std::string snapshotDir;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--snapshot-dir") == 0) snapshotDir = argv[i + 1];
    }
    if (!snapshotDir.empty()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (!gfx::initialize()) return 1;
    fnd::MainLoop::initialize();
    uik::detail::installQtMainLoop();

    auto window = fnd::make<UIWindow>();
    window->initWithFrame(UIScreen::mainScreen()->bounds());
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();
    const std::vector<uikgallery::Page>& pages = uikgallery::pages();
    std::vector<fnd::Ref<UIView>> views;
    for (const uikgallery::Page& p : pages) {
        auto page = fnd::make<UIView>();
        page->initWithFrame(window->bounds());
        page->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                  UIViewAutoresizingFlexibleHeight);
        p.build(page.get());
        views.push_back(page);
    }
    if (snapshotDir.empty()) {
        // Interactive: a tap anywhere on the title row shows the next page.
        auto index = std::make_shared<size_t>(0);
        window->addSubview(views[0].get());
        auto next = fnd::make<UITapGestureRecognizer>();
        next->addAction([&, index](UIGestureRecognizer*) {
            views[*index]->removeFromSuperview();
            *index = (*index + 1) % views.size();
            window->addSubview(views[*index].get());
        });
        window->addGestureRecognizer(next.get());
        return app.exec();
    }
    std::filesystem::create_directories(snapshotDir);
    for (size_t i = 0; i < pages.size(); ++i) {
        window->addSubview(views[i].get());
        window->layoutIfNeeded();
        const QImage image = uik::detail::ViewAccess::widget(window.get())->grab().toImage();
        const std::string path = snapshotDir + "/" + pages[i].name + ".png";
        if (!image.save(QString::fromStdString(path), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
        views[i]->removeFromSuperview();
        fnd::AutoreleasePool::drain();
    }
    return 0;
}
