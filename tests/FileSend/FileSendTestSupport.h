// Helpers of the file-distribution screen tests: files made in the test's documents folder,
// records written as the page writes them, cast events posted as the work object posts them,
// and the page over a facade hosted in the window's root controller (where toasts appear).
#pragma once

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UUID.h"
#include "View/FileSend/FileSendView.h"
#include "tests/support/ClassroomUITest.h"

namespace file_send_test {

namespace fs = std::filesystem;

inline fs::path documents() { return fnd::AppPaths::documents(); }

// A file of `size` bytes (sparse beyond what is written), folders made on the way.
inline void makeFile(const fs::path& path, uint64_t size, char fill = 'x') {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const std::string head(std::min<uint64_t>(size, 4096), fill);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.close();
    fs::resize_file(path, size);
}

inline void postProgress(const std::string& uuid, int64_t percent,
                         const char* name = "fileCastUpdateProgress") {
    auto param = fnd::make<UuidPercent>();
    param->setUuid(fnd::make<EventUuid>(NSUUID::initWithUUIDString(uuid)->bytes()));
    param->setPercent(percent);
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        name, nullptr, {{"UuidPercent", fnd::Value(param)}});
}

inline void postToast(bool stopAll, const std::string& student) {
    auto param = fnd::make<FilecastToast>();
    param->setStopAll(stopAll);
    param->setName(student);
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        "fileCastToast", nullptr, {{"FilecastToast", fnd::Value(param)}});
}

class FileSendUITest : public classroom_ui::ClassroomUITest {
protected:
    void SetUp() override {
        ClassroomUITest::SetUp();
        TopView::setSuperView(window());
        host = fnd::make<BaseViewController>();
        setRoot(host.get());
    }
    void TearDown() override {
        // The page and its queue's thread go before the class's namespaces do.
        if (page) page->removeFromSuperview();
        page = nullptr;
        idle = nullptr;
        host = nullptr;
        TopView::setSuperView(nullptr);
        ClassroomUITest::TearDown();
    }

    // A facade whose class has not started: no cast ever runs.
    Classroom& idleClassroom() {
        if (!idle) {
            idle = Classroom::create(documents().string());
            fnd::Ref<Account> account(new Account());
            account->setName("teacher");
            idle->setCurrentAccount(account);
        }
        return *idle;
    }
    FileCastHistory records() const { return FileCastHistory(documents().string(), "teacher"); }

    // The page over `classroom`, filling the root controller's view, its history loaded.
    FileSendView& openPage(Classroom& classroom) {
        if (page) page->removeFromSuperview();
        page = nullptr;
        page = fnd::make<FileSendView>();
        page->initWithFrameClassroom(host->view()->bounds(), &classroom);
        host->view()->addSubview(page.get());
        settle();
        return *page;
    }
    // The browser shows the documents folder; these are ticked and handed over.
    void addThroughBrowser(const std::vector<std::string>& names) {
        tap(page->button(FileSendView::kAddTag));
        ASSERT_NE(page->fileBrowser(), nullptr);
        for (const auto& name : names) {
            runUntilIdle();
            auto* row = find<FileBrowserViewCell>(
                [&](FileBrowserViewCell* c) {
                    return c->fileBrowserItem() && c->fileBrowserItem()->name == name;
                },
                page->fileBrowser());
            ASSERT_NE(row, nullptr) << name;
            tap(row->rightView());
        }
        tap(page->fileBrowser()->doneButton());
    }
    // The page's queue and the main queue run until neither has work left.
    void settle() {
        for (int round = 0; round < 4; ++round) {
            if (page) page->serialQueue()->sync([] {});
            runUntilIdle();
        }
    }
    FileSendViewCell* cellOf(const std::string& name) {
        return find<FileSendViewCell>(
            [&](FileSendViewCell* c) { return c->item() && c->item()->name == name; }, page.get());
    }
    FileSendViewItem* entry(const std::string& name) const {
        for (const auto& item : page->items())
            if (item->name == name) return item.get();
        return nullptr;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& item : page->items()) out.push_back(item->name);
        return out;
    }
    // A record made directly, as the page makes it on adding.
    std::string addRecord(const std::string& name, int64_t size = 1000, bool folder = false) {
        auto made = records().add({name, (documents() / name).string(), folder, size, 1});
        return made ? made->uuid : std::string();
    }

    fnd::Ref<BaseViewController> host;
    fnd::Ref<Classroom> idle;
    fnd::Ref<FileSendView> page;
};

}  // namespace file_send_test
