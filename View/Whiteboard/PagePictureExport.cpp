#include "View/Whiteboard/PagePictureExport.h"

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"

namespace {

void Tell(const std::string& message) {
    EventMessageView::shareInstance()->showMessageWithType(message, EventMessageAlert);
}

std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void PagePictureExport::open(size_t count, PageAt pageAt) {
    if (count == 0) return;
    m_count = count;
    m_pageAt = std::move(pageAt);
    if (m_dialog) m_dialog->dismiss();
    m_dialog = fnd::make<RegisterExportView>();
    m_dialog->initWithFrame(CGRect{{0, 0}, kDialogSize});
    m_dialog->setFileExt(kType);
    m_dialog->setDefaultFileName(proposedName(NSDate::date()));
    m_dialog->setDelegate(this);
    m_dialog->show();
}

std::string PagePictureExport::proposedName(const NSDate& day) {
    auto formatter = fnd::make<NSDateFormatter>();
    formatter->setDateFormat("yyyy-MM-dd");
    return oc::localizedFormat("whiteboard_export_file_name", formatter->stringFromDate(day));
}

std::vector<std::string> PagePictureExport::picturePaths(const std::string& path, size_t count) {
    const std::string type = kType;
    const bool typed = path.size() > type.size() &&
                       path.compare(path.size() - type.size(), type.size(), type) == 0;
    const std::string base = typed ? path.substr(0, path.size() - type.size()) : path;
    if (count == 1) return {base + type};
    std::vector<std::string> paths;
    for (size_t i = 1; i <= count; ++i) paths.push_back(base + "_" + std::to_string(i) + type);
    return paths;
}

void PagePictureExport::exportFileFileExtSender(const std::string& path, const std::string&,
                                                RegisterExportView* sender) {
    fnd::Ref<PagePictureExport> keep(this);
    // An empty name hands over the folder alone.
    if (FileName(path).empty()) {
        Tell(oc::localizedText("whiteboard_export_no_name"));
        return;
    }
    const std::vector<std::string> paths = picturePaths(path, m_count);
    // The dialog stays when a picture was not written: another folder or name may do.
    if (!writePages(paths)) return;
    if (sender) sender->dismiss();
    if (sender == m_dialog.get()) m_dialog = nullptr;
    if (paths.size() == 1)
        Tell(oc::localizedFormat("whiteboard_export_saved_page", paths.front()));
    else
        Tell(oc::localizedFormat("whiteboard_export_saved_pages", std::to_string(paths.size()),
                                 Folder(paths.front()), FileName(paths.front()),
                                 FileName(paths.back())));
}

bool PagePictureExport::writePages(const std::vector<std::string>& paths) const {
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::optional<CANVAS_INFO> page = m_pageAt ? m_pageAt(i) : std::nullopt;
        if (!page) {
            Tell(oc::localizedFormat("whiteboard_export_page_unreadable", FileName(paths[i])));
            return false;
        }
        if (!WBHistoryHelper::saveToImageFileName(*page, paths[i])) {
            Tell(oc::localizedFormat("whiteboard_export_failed", paths[i]));
            return false;
        }
    }
    return true;
}
