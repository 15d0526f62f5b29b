#include "View/LoginView/ClassModelChooser.h"

#include <algorithm>
#include <filesystem>

#include "Library/LibOcUtils/LocalizedText.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kUp = "..";
}

ClassModelChooser::ClassModelChooser(TeacherDocuments documents, std::string extension)
    : m_documents(std::move(documents)), m_extension("." + std::move(extension)) {}

UIView* ClassModelChooser::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    setTitle(oc::localizedText("btn_open_file"));
    setItems({oc::localizedText("btn_ok")});
    setDelegate(this);
    m_table->initWithFrameStyle(CGRectZero, UITableViewStylePlain);
    m_table->setDataSource(m_list.get());
    m_table->setDelegate(m_list.get());
    fnd::Weak<ClassModelChooser> weakSelf(this);
    m_list->onChoose([weakSelf](NSInteger row) {
        if (auto self = weakSelf.lock()) self->chooseRow(row);
    });
    setView(m_table.get());
    showFolder("");
    return this;
}

void ClassModelChooser::showFolder(const std::string& relative) {
    m_folder = relative;
    m_chosen.clear();
    setItemEnbaleForIndex(false, 0);
    std::vector<std::string> folders, files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(m_documents.root() + "/" + relative, error)) {
        const std::string name = entry.path().filename().string();
        const fs::file_status status = entry.symlink_status(error);
        if (fs::is_directory(status)) {
            if (m_documents.opens(entry.path().string())) folders.push_back(name);
        } else if (fs::is_regular_file(status) && entry.path().extension() == m_extension &&
                   m_documents.offers(entry.path().string())) {
            files.push_back(name);
        }
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    auto& lines = m_list->lines();
    lines.clear();
    m_isFolder.clear();
    if (!relative.empty()) {
        lines.push_back(kUp);
        m_isFolder.push_back(true);
    }
    for (auto& name : folders) {
        lines.push_back(name + "/");
        m_isFolder.push_back(true);
    }
    for (auto& name : files) {
        lines.push_back(name);
        m_isFolder.push_back(false);
    }
    m_table->reloadData();
}

void ClassModelChooser::chooseRow(NSInteger row) {
    if (row < 0 || row >= static_cast<NSInteger>(m_isFolder.size())) return;
    std::string line = m_list->lines()[static_cast<size_t>(row)];
    if (line == kUp) {
        const size_t slash = m_folder.rfind('/');
        showFolder(slash == std::string::npos ? std::string() : m_folder.substr(0, slash));
        return;
    }
    if (m_isFolder[static_cast<size_t>(row)]) {
        line.pop_back();  // the trailing "/"
        showFolder(m_folder.empty() ? line : m_folder + "/" + line);
        return;
    }
    m_chosen = m_folder.empty() ? line : m_folder + "/" + line;
    setItemEnbaleForIndex(true, 0);
}

void ClassModelChooser::cPopupViewClickedItemAtIndex(CPopupView*, NSInteger) {
    if (m_chosen.empty()) return;
    const std::string path = m_documents.root() + "/" + m_chosen;
    fnd::Ref<ClassModelChooser> keep(this);
    if (auto* d = m_chooserDelegate.get()) d->selectedFile(path);
    dismiss();
}
