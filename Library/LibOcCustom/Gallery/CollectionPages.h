// The gallery's pages for the kit's scrolling and picking views: the grid as a list and as a
// horizontal strip, the paged account strip, the chat input with its bubbles, the image picker
// and the two save-as dialogs. Each builds into `page` and hands what must outlive the
// snapshot to `keep`. Main thread.
#pragma once

#include <string>
#include <vector>

#include "Platform/UIKit/UIKit.h"

namespace kitgallery {

using Keep = std::vector<fnd::Ref<NSObject>>;

// The bold title line at the top of every page.
fnd::Ref<UILabel> heading(const std::string& text);

void gridListPage(UIView* page, Keep& keep);
void gridStripPage(UIView* page, Keep& keep);
void pagerPage(UIView* page, Keep& keep);
void chatPage(UIView* page, Keep& keep);
void imagePickerPage(UIView* page, Keep& keep);
// Both dialogs browse the documents folder as the caller has filled it.
void saveAsPage(UIView* page, Keep& keep);
void fileDialogPage(UIView* page, Keep& keep);

}  // namespace kitgallery
