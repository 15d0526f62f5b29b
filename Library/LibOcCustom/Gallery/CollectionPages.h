// The gallery's pages for the kit's scrolling and picking views: the grid as a list and as a
// horizontal strip, the paged account strip, the chat input with its bubbles, the image picker
// and the two save-as dialogs. Each builds into `page` and hands what must outlive the
// snapshot to `keep`. Main thread.
#pragma once

#include <filesystem>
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
// What the save-as pages list in the documents folder `docs`: one folder, one file of an
// offered type and one of another. One entry of each kind, as the dialogs list in the file
// system's order.
void fillDocuments(const std::filesystem::path& docs);
// Both dialogs browse the documents folder as fillDocuments leaves it.
void saveAsPage(UIView* page, Keep& keep);
void fileDialogPage(UIView* page, Keep& keep);

}  // namespace kitgallery
