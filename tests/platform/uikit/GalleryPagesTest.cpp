// The platform gallery's pages, built as the gallery builds them, against the pictures kept
// for them.
#include "Platform/UIKit/Gallery/GalleryPages.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

class GalleryPagesTest : public uik::test::UITestCase {};

TEST_F(GalleryPagesTest, EveryPageMatchesItsReference) {
    ASSERT_EQ(uikgallery::pages().size(), 5u);
    for (const uikgallery::Page& p : uikgallery::pages()) {
        SCOPED_TRACE(p.name);
        auto page = fnd::make<UIView>();
        page->initWithFrame(window()->bounds());
        page->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                  UIViewAutoresizingFlexibleHeight);
        p.build(page.get());
        window()->addSubview(page.get());
        window()->layoutIfNeeded();
        expectSnapshot(p.name);
        page->removeFromSuperview();
    }
}

}  // namespace
