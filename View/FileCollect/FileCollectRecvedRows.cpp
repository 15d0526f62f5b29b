// The received-files panel's rows: binding a member, loading pages of its history newest
// first on the serial queue, sorting, opening a file and removing rows with their records and
// files. A record names a path a student sent, so files are opened or deleted only when they
// are regular files inside the received-files folder.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/FileManager.h"
#include "View/FileCollect/FileCollectRecvedView.h"
#include "View/FileSend/FileListChoices.h"
#include "View/Thumb/ThumbStyle.h"

// One page as the loading job found it.
struct FileCollectRecvedView::Page {
    std::vector<FileCollectRecord> records;
    uint64_t tableCount = 0, tableLoaded = 0, loadCount = 0;
    uint64_t binding = 0;  // the member binding it was loaded for
};

namespace {
double secondsOf(const std::string& text) {
    try {
        size_t used = 0;
        const double value = std::stod(text, &used);
        return used == text.size() && std::isfinite(value) && value > 0 ? value : 0;
    } catch (const std::exception&) {
        return 0;
    }
}
}  // namespace

void FileCollectRecvedView::onQueue(fnd::Block work) {
    if (!m_serialQueue) m_serialQueue = DispatchQueue::create("serialQueue");
    ++m_pendingJobs;
    fnd::Weak<FileCollectRecvedView> weak(this);
    m_serialQueue->async([weak, work = std::move(work)] {
        work();
        // Queued after whatever the work handed to the main queue, so it runs after that.
        DispatchQueue::main().async([weak] {
            auto self = weak.lock();
            if (self && --self->m_pendingJobs == 0) self->m_serialQueue = nullptr;
        });
    });
}

std::string FileCollectRecvedView::receivedFolder() const {
    auto classroom = m_classroom.lock();
    return classroom ? classroom->receivedFilesFolder() : std::string();
}

std::string FileCollectRecvedView::macKey() const {
    return m_member ? FileCollectHistory::macKey(m_member->macAddress()) : std::string();
}

fnd::Ref<FileSendViewItem> FileCollectRecvedView::updateFileItemDate(
    const FileCollectRecord& record) {
    auto item = fnd::make<FileSendViewItem>();
    item->icon = UIImage::imageNamed("fileIcon.png");
    item->name = record.name;
    item->desc = record.path;
    item->status = oc::localizedText("frm_filereceive_jni_binder_state_recved");
    const double seconds = secondsOf(record.date);
    item->date =
        Utilities::dateWhitLocaleIdentifier(NSDate::dateWithTimeIntervalSince1970(seconds), {});
    item->customData = {record.uuid, record.path, static_cast<int64_t>(seconds), record.studentMac};
    return item;
}

void FileCollectRecvedView::setMemberEnabled(MemberInfo* member, bool enabled) {
    m_member = member;
    // A page still loading belongs to the member bound before: it stops and is dropped.
    ++m_nBinding;
    *m_bLoadFileStop = true;
    m_bLoadFileStop = std::make_shared<std::atomic<bool>>();
    m_bIsLoading = false;
    m_enableButton->setSelected(enabled);
    m_disableButton->setSelected(!enabled);
    m_nTableCount = 0;
    m_nTableLoaded = 0;
    m_arrListItems.clear();
    m_scrollView->loadView();
    m_noRecvdFileLabel->setHidden(true);
    *m_bLoadFileStop = false;
    if (m_waitingView) m_waitingView->dismiss();
    m_waitingView = fnd::make<WaitingView>();
    m_waitingView->initWithFrame(CGRectMake(0, 0, 500, 150));
    m_waitingView->setContentMessage(oc::localizedText("file_receive_loading"));
    m_waitingView->setCancelEnable(true);
    m_waitingView->setDelegate(this);
    m_waitingView->show();
    loadFileList(macKey());
}

void FileCollectRecvedView::loadFileList(const std::string& mac) {
    if (m_bIsLoading) return;
    m_bIsLoading = true;
    const FileCollectHistory history(m_documents);
    const uint64_t loaded = m_nTableLoaded;
    const auto stop = m_bLoadFileStop;
    const uint64_t binding = m_nBinding;
    fnd::Weak<FileCollectRecvedView> weak(this);
    onQueue([weak, history, mac, loaded, stop, binding] {
        auto page = std::make_shared<Page>();
        page->tableLoaded = loaded;
        page->binding = binding;
        const auto tables = history.tableNames(mac);
        if (tables) {
            page->tableCount = tables->size();
            page->loadCount =
                std::min(kPageTables, page->tableCount - std::min(loaded, page->tableCount));
            for (uint64_t i = 0; i < page->loadCount && !*stop; ++i) {
                const uint64_t position = page->tableCount - 1 - loaded - i;
                ++page->tableLoaded;
                if (auto record = history.read(mac, (*tables)[position]))
                    page->records.push_back(std::move(*record));
            }
        }
        DispatchQueue::main().async([weak, page] {
            if (auto self = weak.lock()) self->showPage(*page);
        });
    });
}

void FileCollectRecvedView::showPage(const Page& page) {
    if (page.binding != m_nBinding) return;
    if (m_waitingView) m_waitingView->dismiss();
    m_waitingView = nullptr;
    *m_bLoadFileStop = false;
    m_nTableCount = page.tableCount;
    m_nTableLoaded = page.tableLoaded;
    m_nLoadCount = page.loadCount;
    if (m_bRefresh) m_arrListItems.clear();
    for (const auto& record : page.records) {
        auto item = updateFileItemDate(record);
        item->customData.emplace_back(m_nRowsLoaded++);
        m_arrListItems.push_back(std::move(item));
    }
    updateClearBtn();
    sortItem();
    if (m_bRefresh) {
        m_refresh->headerEndRefreshing();
        m_bRefresh = false;
    } else if (m_bLoad) {
        m_refresh->footerEndRefreshing();
        m_bLoad = false;
    }
    setFooterHidden(m_nTableLoaded == m_nTableCount);
    m_bIsLoading = false;
}

void FileCollectRecvedView::headerAction() {
    THUMB_LOG("headerAction");
    if (m_bIsLoading) return;
    m_nTableCount = 0;
    m_nTableLoaded = 0;
    m_bRefresh = true;
    loadFileList(macKey());
}

void FileCollectRecvedView::footerAction() {
    THUMB_LOG("footerAction");
    if (m_bIsLoading || m_nTableLoaded >= m_nTableCount) {
        m_refresh->footerEndRefreshing();
        return;
    }
    m_bLoad = true;
    loadFileList(macKey());
}

// By name: empty names last, the rest in ascending order; equal names keep their order. By
// time: dates of 0 last, the rest oldest first; of equal dates the one loaded later (the older
// record) comes first, however often the rows are sorted.
void FileCollectRecvedView::sortItem() {
    const auto number = [](const FileSendViewItem& item, size_t entry) {
        return item.customData.size() > entry ? item.customData[entry].toInt() : 0;
    };
    if (m_nCurSort == kSortByName) {
        std::stable_sort(m_arrListItems.begin(), m_arrListItems.end(),
                         [](const auto& a, const auto& b) {
                             if (a->name.empty() || b->name.empty()) return !a->name.empty();
                             return a->name < b->name;
                         });
    } else {
        std::stable_sort(m_arrListItems.begin(), m_arrListItems.end(),
                         [&](const auto& a, const auto& b) {
                             const int64_t da = number(*a, kDataDate), db = number(*b, kDataDate);
                             if ((da == 0) != (db == 0)) return db == 0;
                             if (da != db) return da < db;
                             return number(*a, kDataLoadOrder) > number(*b, kDataLoadOrder);
                         });
    }
    m_scrollView->loadView();
}

void FileCollectRecvedView::onItemClickedWithSender(FileSendViewItem* item,
                                                    UIGestureRecognizer* sender) {
    if (!item || item->customData.size() <= kDataPath) return;
    const std::string path = item->customData[kDataPath].toString();
    const auto file = receivedFileInside(receivedFolder(), path);
    if (!file) {
        THUMB_LOG("refused to open %s: not a received file", path.c_str());
        return;
    }
    // Encoded, so "#", "?" or "%2F" in a student's file name stay part of the name; the path
    // the link leads to must be the checked one.
    const fnd::Ref<NSURL> link = NSURL::fileURLWithPath(*file);
    if (link->path() != *file) {
        THUMB_LOG("refused to open %s: its link leads elsewhere", path.c_str());
        return;
    }
    const std::string& url = link->absoluteString();
    if (m_docInteractionController) {
        m_docInteractionController->setURL(url);
    } else {
        m_docInteractionController =
            UIDocumentInteractionController::interactionControllerWithURL(url);
        m_docInteractionController->setDelegate(this);
    }
    // Anchored to the row touched, so the menu points at the file it opens.
    UIView* row = sender && sender->view() && sender->view()->isDescendantOfView(this)
                      ? sender->view()
                      : this;
    m_docInteractionController->presentOpenInMenuFromRectInViewAnimated(row->bounds(), row, true);
}

void FileCollectRecvedView::documentInteractionControllerFoundNoApplication(
    UIDocumentInteractionController* controller) {
    if (!controller) return;
    EventMessageView::shareInstance()->showMessageWithType(
        oc::localizedFormat("file_open_no_application", textmarks::Isolated(controller->name()),
                            controller->UTI()),
        EventMessageAlert);
}

void FileCollectRecvedView::onItemDelete(FileSendViewItem* item) {
    m_bIsClearAll = false;
    filelist::confirmDelete(item, this);
}

void FileCollectRecvedView::alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) {
    if (index != 1) return;
    if (!m_bIsClearAll) {
        auto* base = dynamic_cast<BaseAlertView*>(alert);
        auto* entry = base ? dynamic_cast<FileSendViewItem*>(base->param()) : nullptr;
        const auto it = std::find_if(m_arrListItems.begin(), m_arrListItems.end(),
                                     [&](const auto& row) { return row.get() == entry; });
        if (it != m_arrListItems.end()) removeItems({*it});
        return;
    }
    setFooterHidden(true);
    std::vector<fnd::Ref<FileSendViewItem>> all(m_arrListItems.rbegin(), m_arrListItems.rend());
    removeItems(std::move(all));
}

void FileCollectRecvedView::dropRowsNaming(const std::string& key, const std::string& path) {
    if (!m_member || key != macKey()) return;
    const size_t dropped = std::erase_if(m_arrListItems, [&](const auto& row) {
        return row->customData.size() > kDataPath && row->customData[kDataPath].toString() == path;
    });
    if (dropped == 0) return;
    m_nTableCount -= std::min<uint64_t>(m_nTableCount, dropped);
    m_nTableLoaded -= std::min<uint64_t>(m_nTableLoaded, dropped);
    m_scrollView->loadView();
    updateClearBtn();
}

// Drops each row's record and deletes its file on the queue, then takes the rows away. Rows
// without their identifier and MAC key stay.
void FileCollectRecvedView::removeItems(std::vector<fnd::Ref<FileSendViewItem>> rows) {
    std::erase_if(rows, [](const auto& row) {
        return row->customData.size() <= kDataMac ||
               row->customData[kDataUuid].toString().empty() ||
               row->customData[kDataMac].toString().empty();
    });
    if (rows.empty()) return;
    const FileCollectHistory history(m_documents);
    const std::string folder = receivedFolder(), mac = macKey();
    auto gone = std::make_shared<std::vector<fnd::Ref<FileSendViewItem>>>(std::move(rows));
    std::vector<std::pair<std::string, std::string>> work;  // identifier, path
    for (const auto& row : *gone)
        work.emplace_back(row->customData[kDataUuid].toString(),
                          row->customData[kDataPath].toString());
    fnd::Weak<FileCollectRecvedView> weak(this);
    onQueue([weak, history, folder, mac, work = std::move(work), gone] {
        for (const auto& [uuid, path] : work) {
            history.drop(mac, uuid);
            if (path.empty()) continue;
            if (const auto file = receivedFileInside(folder, path)) {
                std::error_code ec;
                std::filesystem::remove(*file, ec);
            } else {
                THUMB_LOG("kept %s: not a received file", path.c_str());
            }
        }
        DispatchQueue::main().async([weak, gone] {
            auto self = weak.lock();
            if (!self) return;
            std::erase_if(self->m_arrListItems, [&](const auto& row) {
                return std::find(gone->begin(), gone->end(), row) != gone->end();
            });
            self->m_scrollView->loadView();
            self->updateClearBtn();
        });
    });
}
