// The kit gallery's scrolling and picking pages, built as the gallery builds them, against the
// pictures kept for them.
#include "KitTestCase.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/Gallery/CollectionPages.h"
#include "Platform/Foundation/FileManager.h"

namespace {

using kit::test::KitTestCase;

class KitGalleryPagesTest : public KitTestCase {};

TEST_F(KitGalleryPagesTest, EveryPageMatchesItsReference) {
    kitgallery::fillDocuments(fnd::AppPaths::documents());
    host()->setBackgroundColor(UIColor::whiteColor());
    const struct {
        const char* name;
        void (*build)(UIView*, kitgallery::Keep&);
    } pages[] = {{"kit-gallery-grid-vertical", kitgallery::gridListPage},
                 {"kit-gallery-grid-horizontal", kitgallery::gridStripPage},
                 {"kit-gallery-pager", kitgallery::pagerPage},
                 {"kit-gallery-chat", kitgallery::chatPage},
                 {"kit-gallery-image-picker", kitgallery::imagePickerPage},
                 {"kit-gallery-save-as", kitgallery::saveAsPage},
                 {"kit-gallery-file-dialog", kitgallery::fileDialogPage}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        const auto shown = host()->subviews();  // removal changes the list
        for (const auto& v : shown) v->removeFromSuperview();
        EventMessageView::shareInstance()->dismissWithAnimation(false);
        kitgallery::Keep keep;
        auto page = fnd::make<BaseView>();
        page->initWithFrame(host()->bounds());
        host()->addSubview(page.get());
        p.build(page.get(), keep);
        window()->layoutIfNeeded();
        expectSnapshot(p.name);
    }
}

}  // namespace
