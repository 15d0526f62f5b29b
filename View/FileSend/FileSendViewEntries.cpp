// The page's entries: rows built from their records, loading the history, adding what the
// browser chose (folders measured on the serial queue), sorting, deleting and clearing, and
// the file cast notifications that move entries through their states.
#include <algorithm>
#include <cmath>
#include <set>

#include "Library/LibComm/Log.h"
#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/UUID.h"
#include "View/FileSend/FileSendView.h"
#include "View/FileSend/FolderMeasure.h"

namespace {
constexpr unsigned kLogLevel = 3, kLogModule = 10;

// The identifier's text in one spelling, whichever way it was written.
std::string normalisedUuid(const std::string& text) {
    auto uuid = NSUUID::initWithUUIDString(text);
    return uuid ? uuid->UUIDString() : std::string();
}

struct SortKey {
    size_t index;
    std::string name;
    int64_t date;
};
}  // namespace

void FileSendView::onQueue(fnd::Block work) {
    ++m_pendingJobs;
    fnd::Weak<FileSendView> weak(this);
    serialQueue()->async([weak, work = std::move(work)] {
        work();
        // Queued after whatever the work handed to the main queue, so it runs after that.
        DispatchQueue::main().async([weak] {
            auto self = weak.lock();
            if (self && --self->m_pendingJobs == 0) self->m_serialQueue = nullptr;
        });
    });
}

FileCastHistory FileSendView::history() const {
    return FileCastHistory(m_documents, m_teacherName);
}

std::string FileSendView::statusText(int64_t state, bool partly) {
    if (state == kFileCastSubmitted && partly)
        return oc::localizedText("frm_filecast_status_partly_sent");
    switch (state) {
        case kFileCastReady:
            return oc::localizedText("frm_filecast_status_ready");
        case kFileCastSubmitting:
            return oc::localizedText("frm_filecast_status_submitting");
        case kFileCastSubmitted:
            return oc::localizedText("frm_filecast_status_submitted");
        case kFileCastOpenFailed:
            return oc::localizedText("frm_filecast_status_open_failed");
        default:
            return {};
    }
}

int64_t FileSendView::stateOf(const FileSendViewItem& item) {
    return item.customData.size() > kDataState ? item.customData[kDataState].toInt() : -1;
}

std::string FileSendView::uuidOf(const FileSendViewItem& item) {
    if (item.customData.size() <= kDataUuid) return {};
    auto* uuid = item.customData[kDataUuid].object<NSUUID>();
    return uuid ? uuid->UUIDString() : std::string();
}

fnd::Ref<FileSendViewItem> FileSendView::updateFileItemDate(const FileCastRecord& record,
                                                            bool castRunning) {
    auto item = fnd::make<FileSendViewItem>();
    item->pgMax = 100;
    item->pgCount = static_cast<int32_t>(std::clamp<int64_t>(record.progress, -1, 100));
    item->showPg = record.progress != -1;
    item->icon = UIImage::imageNamed(record.directory ? "directoryIcon.png" : "fileIcon.png");
    item->name = record.name;
    item->status = statusText(record.state, !record.missed.empty());
    item->desc = outcomeText(record);
    const int64_t size = fnd::Value(record.size).toInt();
    item->date = record.date != 0 ? Utilities::dateWhitLocaleIdentifier(
                                        NSDate::dateWithTimeIntervalSince1970(record.date), {})
                                  : Utilities::formatFileSize(size);
    std::string missedMacs;
    for (const CastRecipient& r : record.missed)
        missedMacs += (missedMacs.empty() ? "" : ",") + r.mac;
    item->customData = {fnd::Value(NSUUID::initWithUUIDString(record.uuid)),
                        fnd::Value(record.path),
                        fnd::Value(record.size),
                        fnd::Value(record.count),
                        fnd::Value(record.state),
                        fnd::Value(static_cast<int64_t>(std::trunc(record.date))),
                        fnd::Value(missedMacs)};
    item->showDb =
        !(castRunning && (record.state == kFileCastReady || record.state == kFileCastSubmitting));
    item->resend = !castRunning && record.state == kFileCastSubmitted && !record.missed.empty();
    return item;
}

FileSendViewItem* FileSendView::findEntry(const std::string& uuid) const {
    const std::string wanted = normalisedUuid(uuid);
    if (wanted.empty()) return nullptr;
    for (const auto& item : m_arrListItems)
        if (uuidOf(*item) == wanted) return item.get();
    return nullptr;
}

void FileSendView::updateBtnState() {
    const bool running = castRunning();
    m_addButton->setEnabled(!running);
    m_stopButton->setEnabled(running);
    bool anySubmitted = false, anyReady = false;
    for (const auto& item : m_arrListItems) {
        const int64_t state = stateOf(*item);
        const bool partly = !missedOf(*item).empty();
        item->status = statusText(state, partly);
        item->showDb = !(running && (state == kFileCastReady || state == kFileCastSubmitting));
        item->resend = !running && state == kFileCastSubmitted && partly;
        anySubmitted = anySubmitted || state == kFileCastSubmitted;
        anyReady = anyReady || state == kFileCastReady;
    }
    m_clearButton->setEnabled(anySubmitted);
    m_castButton->setEnabled(!running && anyReady);
    m_scrollView->loadView();
}

void FileSendView::showEntries(std::vector<fnd::Ref<FileSendViewItem>> entries) {
    m_arrListItems = std::move(entries);
    ++m_listVersion;
    m_scrollView->loadView();
    updateBtnState();
}

void FileSendView::loadHistory() {
    m_arrListItems.clear();
    ++m_listVersion;
    const bool running = castRunning();
    fnd::Weak<FileSendView> weak(this);
    const FileCastHistory records = history();
    onQueue([weak, records, running] {
        auto loaded = std::make_shared<std::vector<FileCastRecord>>(records.loadAll(running));
        DispatchQueue::main().async([weak, loaded, running] {
            auto self = weak.lock();
            if (!self) return;
            std::vector<fnd::Ref<FileSendViewItem>> entries;
            for (const auto& record : *loaded) {
                entries.push_back(updateFileItemDate(record, running));
                ORV_LOG(kLogLevel, kLogModule, "history entry %s: %s", record.uuid.c_str(),
                        record.name.c_str());
            }
            self->showEntries(std::move(entries));
        });
    });
}

void FileSendView::sortItem() {
    std::vector<SortKey> keys;
    for (size_t i = 0; i < m_arrListItems.size(); ++i) {
        const auto& item = *m_arrListItems[i];
        keys.push_back(
            {i, item.name,
             item.customData.size() > kDataDate ? item.customData[kDataDate].toInt() : 0});
    }
    const uint64_t order = m_nCurSort, version = m_listVersion;
    fnd::Weak<FileSendView> weak(this);
    onQueue([weak, keys = std::move(keys), order, version]() mutable {
        if (order == kSortByTime) {
            std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
                if ((a.date == 0) != (b.date == 0)) return a.date != 0;
                return a.date < b.date;
            });
        } else {
            std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
                if (a.name.empty() != b.name.empty()) return !a.name.empty();
                return a.name < b.name;
            });
        }
        DispatchQueue::main().async([weak, keys = std::move(keys), version] {
            auto self = weak.lock();
            if (!self) return;
            // Entries came or went meanwhile: sort the list as it is now.
            if (self->m_listVersion != version) return self->sortItem();
            std::vector<fnd::Ref<FileSendViewItem>> sorted;
            for (const auto& key : keys) sorted.push_back(self->m_arrListItems[key.index]);
            self->m_arrListItems = std::move(sorted);
            self->m_scrollView->loadView();
        });
    });
}

void FileSendView::onFileBrowserDone(const std::vector<fnd::Ref<FileBrowserItemNew>>& chosen) {
    fileBrowserShow(false);
    *m_bCalcFileStop = false;
    m_waitingView = fnd::make<WaitingView>();
    m_waitingView->initWithFrame(CGRectMake(0, 0, 500, 150));
    m_waitingView->setCancelEnable(true);
    m_waitingView->setContentMessage(oc::localizedText("frm_filecast_file_size_calculate_msg"));
    m_waitingView->setDelegate(this);
    m_waitingView->show();

    // Copies: the queue measures into them while the browser may list anew.
    std::vector<fnd::Ref<FileBrowserItemNew>> items;
    for (const auto& c : chosen) {
        auto copy = fnd::make<FileBrowserItemNew>();
        copy->name = c->name;
        copy->path = c->path;
        copy->size = c->size;
        copy->directory = c->directory;
        items.push_back(copy);
    }
    std::set<std::string> readyNames;
    for (const auto& item : m_arrListItems)
        if (stateOf(*item) == kFileCastReady) readyNames.insert(item->name);
    fnd::Weak<FileSendView> weak(this);
    fnd::Weak<WaitingView> waiting(m_waitingView.get());
    const FileCastHistory records = history();
    const auto stop = m_bCalcFileStop;
    onQueue([weak, waiting, records, stop, items = std::move(items),
             readyNames = std::move(readyNames)]() mutable {
        std::string refused = oc::localizedText("frm_filecast_repeat_item");
        bool anyRefused = false;
        auto added = std::make_shared<std::vector<FileCastRecord>>();
        const std::string measuring = oc::localizedText("frm_filecast_file_size_calculate_msg");
        for (const auto& chosenItem : items) {
            FileBrowserItemNew& item = *chosenItem;
            if (*stop) break;
            if (readyNames.count(item.name) != 0) {
                refused += "\"" + item.name + "\", ";
                anyRefused = true;
                continue;
            }
            int32_t count = 1;
            if (item.directory) {
                item.fileCount = 0;
                item.folderCount = 1;
                calcFileContent(item, item.path, *stop, [&](const FileBrowserItemNew& so) {
                    const std::string text =
                        measuring + "\n\"" + so.name + "\":" + Utilities::formatFileSize(so.size);
                    DispatchQueue::main().async([waiting, text] {
                        if (auto box = waiting.lock()) box->setContentMessage(text);
                    });
                });
                if (*stop) break;
                count = item.fileCount;
            }
            auto record = records.add({item.name, item.path, item.directory, item.size, count});
            if (!record) continue;
            readyNames.insert(item.name);
            added->push_back(std::move(*record));
        }
        if (anyRefused) refused.resize(refused.size() - 2);
        DispatchQueue::main().async([weak, added, anyRefused, refused] {
            auto self = weak.lock();
            if (!self) return;
            const bool running = self->castRunning();
            for (const auto& record : *added)
                self->m_arrListItems.push_back(updateFileItemDate(record, running));
            ++self->m_listVersion;
            if (anyRefused)
                EventMessageView::shareInstance()->showMessageWithType(refused,
                                                                       EventMessageCornerToast);
            self->sortItem();
            if (self->m_waitingView) self->m_waitingView->dismiss();
            self->m_scrollView->loadView();
            self->updateBtnState();
        });
    });
}

void FileSendView::removeEntries(const std::vector<FileSendViewItem*>& gone) {
    std::erase_if(m_arrListItems, [&](const fnd::Ref<FileSendViewItem>& item) {
        return std::find(gone.begin(), gone.end(), item.get()) != gone.end();
    });
    ++m_listVersion;
    m_scrollView->loadView();
    updateBtnState();
}

void FileSendView::alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) {
    if (index != 1) return;
    if (!m_bIsClearAll) {
        auto* base = dynamic_cast<BaseAlertView*>(alert);
        auto* entry = base ? dynamic_cast<FileSendViewItem*>(base->param()) : nullptr;
        const auto it = std::find_if(m_arrListItems.begin(), m_arrListItems.end(),
                                     [&](const auto& item) { return item.get() == entry; });
        if (it == m_arrListItems.end() || uuidOf(**it).empty()) return;
        const FileCastHistory records = history();
        onQueue([records, uuid = uuidOf(**it)] { records.drop(uuid); });
        removeEntries({entry});
        return;
    }
    // Sent entries, last to first; the tables go on the queue, the rows on the main thread.
    auto sent = std::make_shared<std::vector<fnd::Ref<FileSendViewItem>>>();
    for (auto it = m_arrListItems.rbegin(); it != m_arrListItems.rend(); ++it)
        if (stateOf(**it) == kFileCastSubmitted && !uuidOf(**it).empty()) sent->push_back(*it);
    std::vector<std::string> uuids;
    for (const auto& item : *sent) uuids.push_back(uuidOf(*item));
    fnd::Weak<FileSendView> weak(this);
    const FileCastHistory records = history();
    onQueue([weak, records, uuids, sent] {
        for (const auto& uuid : uuids) records.drop(uuid);
        DispatchQueue::main().async([weak, sent] {
            auto self = weak.lock();
            if (!self) return;
            std::vector<FileSendViewItem*> gone;
            for (const auto& item : *sent) gone.push_back(item.get());
            self->removeEntries(gone);
        });
    });
}

void FileSendView::addFileSendObserver() {
    auto& centre = NSNotificationCenter::defaultCenter();
    using Handler = void (FileSendView::*)(NSNotification*);
    const std::pair<const char*, Handler> handlers[] = {
        {"fileCastStart", &FileSendView::fileCastStart},
        {"fileCastStop", &FileSendView::fileCastStop},
        {"fileCastSendFailed", &FileSendView::fileCastSendFailed},
        {"fileCastNoMember", &FileSendView::fileCastNoMember},
        {"fileCastOpenFailed", &FileSendView::fileCastOpenFailed},
        {"fileCastUpdateProgress", &FileSendView::fileCastUpdateProgress},
        {"fileCastFinished", &FileSendView::fileCastFinished},
        {"fileCastToast", &FileSendView::fileCastToast},
        {"fileCastEntryResult", &FileSendView::fileCastEntryResult},
        {"fileCastMemberPercent", &FileSendView::fileCastMemberPercent}};
    for (const auto& [name, handler] : handlers) {
        centre.addObserverSelectorNameObject(this, handler, name);
        m_arrObserverNames.emplace_back(name);
    }
}

const UuidPercent* FileSendView::uuidPercentOf(NSNotification* n) {
    const auto it = n->userInfo().find("UuidPercent");
    if (it == n->userInfo().end()) return nullptr;
    const auto* p = it->second.object<UuidPercent>();
    return p && p->uuid() ? p : nullptr;
}

void FileSendView::fileCastStart(NSNotification*) {
    ORV_LOG(kLogLevel, kLogModule, "fileCastStart");
}

void FileSendView::fileCastStop(NSNotification*) {
    ORV_LOG(kLogLevel, kLogModule, "fileCastStop");
    // The distribution ended: its buttons follow even when no cast was left to stop.
    if (castRunning())
        stopCast();
    else
        updateBtnState();
}

void FileSendView::fileCastSendFailed(NSNotification*) {
    ORV_LOG(kLogLevel, kLogModule, "fileCastSendFailed");
    updateBtnState();
}

void FileSendView::fileCastNoMember(NSNotification*) {
    ORV_LOG(kLogLevel, kLogModule, "fileCastNoMember");
    updateBtnState();
}

void FileSendView::fileCastFinished(NSNotification*) {
    ORV_LOG(kLogLevel, kLogModule, "fileCastFinished");
    updateBtnState();
}

void FileSendView::fileCastOpenFailed(NSNotification* n) {
    ORV_LOG(kLogLevel, kLogModule, "fileCastOpenFailed");
    const auto* p = uuidPercentOf(n);
    if (!p) return;
    const std::string uuid = p->uuid()->UUIDString();
    updateBtnState();
    writeThenShow(uuid, [uuid](const FileCastHistory& records) { records.markOpenFailed(uuid); });
    if (FileSendViewItem* entry = findEntry(uuid))
        EventMessageView::shareInstance()->showMessageWithType(
            oc::localizedFormat("frm_filecast_open_failed", entry->name), EventMessageCornerToast);
}

void FileSendView::fileCastUpdateProgress(NSNotification* n) {
    ORV_LOG(kLogLevel, kLogModule, "fileCastUpdateProgress");
    const auto* p = uuidPercentOf(n);
    if (!p) return;
    const std::string uuid = p->uuid()->UUIDString();
    const int64_t percent = p->percent();
    const double now = NSDate::date().timeIntervalSince1970();
    writeThenShow(uuid, [uuid, percent, now](const FileCastHistory& records) {
        records.applyProgress(uuid, percent, now);
    });
}

void FileSendView::writeThenShow(const std::string& uuid,
                                 std::function<void(const FileCastHistory&)> write) {
    fnd::Weak<FileSendView> weak(this);
    // The database work stays off the main thread; the queue keeps the events' order.
    history().writeThenShow(
        uuid, std::move(write),
        [weak, uuid](std::optional<FileCastRecord> record) {
            if (auto self = weak.lock()) self->showRecord(uuid, record);
        },
        [this](fnd::Block work) { onQueue(std::move(work)); });
}

void FileSendView::showRecord(const std::string& uuid,
                              const std::optional<FileCastRecord>& record) {
    FileSendViewItem* entry = findEntry(uuid);
    if (!entry) return;
    const bool running = castRunning();
    if (record) {
        // The same row object is kept, so a sort on the queue still finds it.
        const auto fresh = updateFileItemDate(*record, running);
        entry->icon = fresh->icon;
        entry->name = fresh->name;
        entry->status = fresh->status;
        entry->date = fresh->date;
        entry->showPg = fresh->showPg;
        entry->showDb = fresh->showDb;
        entry->resend = fresh->resend;
        // While it is sent the line under its name follows each student.
        if (record->state == kFileCastSubmitting) {
            entry->desc = memberProgressText(uuidOf(*entry));
        } else {
            m_memberPercents.erase(uuidOf(*entry));
            entry->desc = fresh->desc;
        }
        entry->pgMax = fresh->pgMax;
        entry->pgCount = fresh->pgCount;
        entry->customData = fresh->customData;
        m_scrollView->loadView();
    }
    if (!running) updateBtnState();
}

void FileSendView::fileCastToast(NSNotification* n) {
    ORV_LOG(kLogLevel, kLogModule, "fileCastToast");
    const auto it = n->userInfo().find("FilecastToast");
    const auto* toast = it == n->userInfo().end() ? nullptr : it->second.object<FilecastToast>();
    if (!toast) return;
    const std::string text =
        toast->stopAll() ? oc::localizedText("frm_filecast_offline")
                         : oc::localizedFormat("frm_filecast_student_disconnected_when_filecast",
                                               textmarks::Isolated(toast->name()));
    EventMessageView::shareInstance()->showMessageWithType(text, EventMessageCornerToast);
}
