// PagePictureExport: saves whiteboard pages as PNG pictures where the teacher chooses. It opens
// the console's save-as dialog on the documents folder, offering PNG alone and proposing
// "Whiteboard <day>"; on Save it writes one picture per page (the name for a single page, the
// name with _1, _2, ... for several), closes the dialog and says where the pictures went, or
// keeps the dialog open and says which picture was not written.
//
// Owned by the view whose button opens it (the drawing frame, the history browser). Main
// thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibOcCustom/RegisterExportView.h"
#include "Platform/Foundation/Date.h"
#include "View/Whiteboard/WBHistoryHelper.h"

class PagePictureExport : public NSObject, public CPopupViewDelegate, public SaveAsDialogDelegate {
public:
    // The page at an index, read when its picture is written; none once it cannot be read.
    using PageAt = std::function<std::optional<CANVAS_INFO>(size_t)>;
    static constexpr CGSize kDialogSize{600, 450};
    static constexpr const char* kType = ".png";

    // Opens the dialog for `count` pages; no pages, no dialog.
    void open(size_t count, PageAt pageAt);
    RegisterExportView* dialog() const { return m_dialog.get(); }

    // The dialog's Save: `path` is the chosen folder and typed name.
    void exportFileFileExtSender(const std::string& path, const std::string& type,
                                 RegisterExportView* sender) override;

    // The pictures' paths for `count` pages named `path` (a typed ".png" is not doubled).
    static std::vector<std::string> picturePaths(const std::string& path, size_t count);
    static std::string proposedName(const NSDate& day);

private:
    // The teacher is told; false when a page was not written.
    bool writePages(const std::vector<std::string>& paths) const;

    size_t m_count = 0;
    PageAt m_pageAt;
    fnd::Ref<RegisterExportView> m_dialog;
};
