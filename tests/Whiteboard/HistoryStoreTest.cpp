// The page history store: the ".wbf" framing byte for byte and its rejections, pages written
// and read back, a failed save that keeps the old page and adds no record, grouping by age, the
// loading thread over a folder, and pages exported as pictures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "Library/LibWhiteboard/WhiteboardPageFile.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/testing/GraphicsTest.h"
#include "View/Whiteboard/HistoryGroups.h"
#include "View/Whiteboard/PagePictures.h"
#include "View/Whiteboard/WBHistoryHelper.h"
#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

namespace fs = std::filesystem;

// The framing of a page whose pictures are the bytes {1, 2, 3} and {4, 5}.
constexpr uint8_t kSmallPageFile[] = {
    'F', 'P', 'B', 'W', 3,   0,   0,   0,                                // magic, version 3
    0,   0,   0,   0,   1,   0,   0,   0,                                // 0, then 1 (never read)
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0,  // zero bytes
    81,  0,   0,   0,                      // 76 + 3 + 2 bytes from here to the end
    3,   0,   0,   0,   2,   0,   0,   0,  // the two lengths
    'W', 'h', 'i', 't', 'e', 'b', 'o', 'a', 'r', 'd', 0, 0, 0, 0, 0, 0,  // title, 64 bytes
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0, 0, 1, 2, 3, 4, 5};  // the pictures

TEST(PageFileFormat, WritesAndReadsTheFramingByteForByte) {
    const std::vector<uint8_t> back{1, 2, 3}, fore{4, 5};
    const std::vector<uint8_t> file = wb::MakePageFile(back, fore);
    EXPECT_EQ(file, std::vector<uint8_t>(std::begin(kSmallPageFile), std::end(kSmallPageFile)));
    wb::PageFilePictures pictures;
    ASSERT_EQ(wb::ReadPageFile(file, pictures), wb::PageFileCheck::Ok);
    EXPECT_EQ(std::vector<uint8_t>(pictures.background.begin(), pictures.background.end()), back);
    EXPECT_EQ(std::vector<uint8_t>(pictures.foreground.begin(), pictures.foreground.end()), fore);
}

TEST(PageFileFormat, RefusesFilesThatDoNotHoldWhatTheyClaim) {
    const auto with = [](size_t offset, uint8_t value) {
        std::vector<uint8_t> f(std::begin(kSmallPageFile), std::end(kSmallPageFile));
        f[offset] = value;
        return f;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        wb::PageFileCheck check;
    } rows[] = {
        {"empty", {}, wb::PageFileCheck::TooShort},
        {"head only in part", std::vector<uint8_t>(kSmallPageFile, kSmallPageFile + 107),
         wb::PageFileCheck::TooShort},
        {"bad magic", with(0, 'X'), wb::PageFileCheck::BadMagic},
        {"version 2", with(4, 2), wb::PageFileCheck::BadVersion},
        {"background beyond the file", with(36, 6), wb::PageFileCheck::BadLength},
        {"drawing beyond the file", with(40, 3), wb::PageFileCheck::BadLength},
        {"lengths that wrap", with(39, 0xFF), wb::PageFileCheck::BadLength},
        {"the length word at 32 is not read", with(32, 0), wb::PageFileCheck::Ok},
    };
    for (const auto& row : rows) {
        wb::PageFilePictures pictures;
        EXPECT_EQ(wb::ReadPageFile(row.file, pictures), row.check) << row.name;
    }
}

TEST(HistoryGroups, GroupsByAgeInTheCalendar) {
    // Day of month, month (0-based), year since 1900, weekday (0 Sunday).
    const auto day = [](int mday, int mon, int year, int wday) {
        std::tm t{};
        t.tm_mday = mday;
        t.tm_mon = mon;
        t.tm_year = year;
        t.tm_wday = wday;
        return t;
    };
    const struct {
        const char* name;
        std::tm file, now;
        std::string key;
    } rows[] = {
        {"today", day(12, 5, 126, 4), day(12, 5, 126, 4), "whiteboard_today"},
        {"Monday seen on Thursday", day(9, 5, 126, 1), day(12, 5, 126, 4), "whiteboard_monday"},
        {"Sunday seen on Saturday", day(7, 5, 126, 0), day(13, 5, 126, 6), "whiteboard_sunday"},
        {"Monday seen on next Sunday", day(9, 5, 126, 1), day(15, 5, 126, 0),
         "whiteboard_one_week_ago"},
        {"twelve days back on a Monday", day(3, 5, 126, 3), day(15, 5, 126, 1),
         "whiteboard_two_week_ago"},
        {"twenty days back on a Monday", day(1, 5, 126, 1), day(22, 5, 126, 1),
         "whiteboard_three_week_ago"},
        {"last month", day(28, 4, 126, 4), day(2, 5, 126, 2), "whiteboard_last_mouth"},
        {"two months back", day(28, 3, 126, 2), day(2, 5, 126, 2), "whiteboard_earlier"},
        {"December seen in January", day(31, 11, 125, 3), day(1, 0, 126, 4), "whiteboard_earlier"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(wbhistory::GroupKey(row.file, row.now), row.key) << row.name;
}

struct RecordingStoreDelegate : NSObject, WBHistoryHelpDelegate {
    int addGroupWithName(const std::string& name) override {
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i] == name) return int(i);
        groups.push_back(name);
        return int(groups.size() - 1);
    }
    void addCanvasItemWithThumbnailGroupNoItemRecordPos(UIImage* thumbnail, int group, int record,
                                                        int pos) override {
        items.push_back({thumbnail ? wbcanvas::PictureSize(thumbnail) : wbcanvas::PageSize{}, group,
                         record, pos});
    }
    void modifyCanvasItemWithRecordThumbnail(int record, UIImage*) override {
        modified.push_back(record);
    }
    struct Item {
        wbcanvas::PageSize thumbnail;
        int group, record, pos;
    };
    std::vector<std::string> groups;
    std::vector<Item> items;
    std::vector<int> modified;
};

class HistoryStoreTest : public gfx::test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        folder = tempRoot() + "/teacher/WhiteBoard";
        fs::create_directories(folder);
    }

    fnd::Ref<WBHistoryHelper> MakeStore(const std::string& where) {
        auto store = fnd::make<WBHistoryHelper>();
        store->initWithFolder(where);
        store->setHistoryHelpDelegate(delegate.get());
        return store;
    }

    static CANVAS_INFO Page(int w, int h, UIColor* colour) {
        return {Picture(w, h, UIColor::whiteColor().get()),
                Picture(w, h, nullptr, colour, CGRectMake(0, 0, 10, 10))};
    }

    static void SetModified(const std::string& path, std::time_t when) {
        const utimbuf times{when, when};
        ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
    }

    std::string folder;
    fnd::Ref<RecordingStoreDelegate> delegate = fnd::make<RecordingStoreDelegate>();
};

TEST_F(HistoryStoreTest, SavedPagesReadBackWithTheirPictures) {
    const std::string path = folder + "/page.wbf";
    const CANVAS_INFO page = Page(64, 48, UIColor::redColor().get());
    ASSERT_TRUE(WBHistoryHelper::saveWbfFileWithNameCanvas(path, page));
    const size_t l1 = Png(page.background.get()).size(), l2 = Png(page.foreground.get()).size();
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 108 + l1 + l2);
    EXPECT_EQ(bytes[32] | bytes[33] << 8 | bytes[34] << 16, int(76 + l1 + l2));

    const std::optional<CANVAS_INFO> read = WBHistoryHelper::getCanvaInfo(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(wbcanvas::PictureSize(read->background.get()), (wbcanvas::PageSize{64, 48}));
    const fnd::Data fore = gfx::imageData(read->foreground.get(), PixelFormat::RGBA8888);
    EXPECT_EQ(fore[0], 255);  // red at (0, 0)
    EXPECT_EQ(fore[3], 255);
    EXPECT_EQ(fore[(20 * 64 + 20) * 4 + 3], 0);  // transparent elsewhere
    auto thumbnail = WBHistoryHelper::getCanvasThumnailWithCanvasThumbnailWidth(
        {Picture(1024, 768, UIColor::whiteColor().get()), nullptr}, 80);
    EXPECT_EQ(wbcanvas::PictureSize(thumbnail.get()), (wbcanvas::PageSize{80, 60}));
}

TEST_F(HistoryStoreTest, FilesThatFailTheChecksGiveNoPage) {
    const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return folder + "/" + name;
    };
    std::vector<uint8_t> v2 =
        wb::MakePageFile(Png(Picture(8, 8, nullptr).get()), Png(Picture(8, 8, nullptr).get()));
    v2[4] = 2;
    const std::string paths[] = {
        write("empty.wbf", {}),
        write("version2.wbf", v2),
        write("not-png.wbf",
              std::vector<uint8_t>(std::begin(kSmallPageFile), std::end(kSmallPageFile))),
        write("too-large-picture.wbf", wb::MakePageFile(Png(Picture(1441, 8, nullptr).get()),
                                                        Png(Picture(8, 8, nullptr).get()))),
        folder + "/missing.wbf",
    };
    for (const std::string& path : paths) {
        EXPECT_FALSE(WBHistoryHelper::getCanvaInfo(path)) << path;
        EXPECT_FALSE(WBHistoryHelper::getCanvasThumbnail(path)) << path;
    }
}

TEST_F(HistoryStoreTest, AFailedSaveKeepsThePageAndAddsNoRecord) {
    auto store = MakeStore(folder);
    const int first = store->addCanvas(Page(64, 48, UIColor::redColor().get()));
    ASSERT_EQ(first, 0);
    const std::string path = store->records().at(first).path;
    const auto before = fs::file_size(path);
    std::string error;
    EXPECT_FALSE(store->modifyCanvasWithRecordCanvasInfo(first, CANVAS_INFO{}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fs::file_size(path), before);
    EXPECT_TRUE(WBHistoryHelper::getCanvaInfo(path));

    // A folder that cannot be written: no record, the reason given.
    std::ofstream(tempRoot() + "/plain-file") << "x";
    auto broken = MakeStore(tempRoot() + "/plain-file/WhiteBoard");
    error.clear();
    EXPECT_EQ(broken->addCanvas(Page(64, 48, UIColor::redColor().get()), &error), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(broken->records().empty());
}

TEST_F(HistoryStoreTest, AddModifyAndDeletePages) {
    clock().set(1781949600);  // 2026-06-20 10:00:00 UTC
    auto store = MakeStore(folder);
    const int a = store->addCanvas(Page(640, 480, UIColor::redColor().get()));
    const int b = store->addCanvas(Page(640, 480, UIColor::blueColor().get()));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    const std::string name = fs::path(store->records().at(b).path).filename().string();
    EXPECT_TRUE(name.starts_with("2026_06_20_")) << name;
    EXPECT_TRUE(name.ends_with("_1.wbf")) << name;
    ASSERT_EQ(delegate->items.size(), 2u);
    EXPECT_EQ(delegate->groups, std::vector<std::string>{NSLocalizedString("whiteboard_today")});
    EXPECT_EQ(delegate->items[1].pos, 0);
    EXPECT_EQ(delegate->items[1].record, 1);
    EXPECT_EQ(delegate->items[1].thumbnail, (wbcanvas::PageSize{80, 60}));

    EXPECT_TRUE(store->modifyCanvasWithRecordCanvasInfo(a, Page(320, 240, nullptr)));
    EXPECT_EQ(delegate->modified, std::vector<int>{a});
    EXPECT_EQ(wbcanvas::PictureSize(store->getCanvasInfoWithRecord(a)->background.get()),
              (wbcanvas::PageSize{320, 240}));
    // An unknown record is added as a new page.
    EXPECT_TRUE(store->modifyCanvasWithRecordCanvasInfo(42, Page(64, 48, nullptr)));
    EXPECT_EQ(store->records().size(), 3u);

    const std::string gone = store->records().at(a).path;
    store->delCanvas(a);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_FALSE(store->getCanvasInfoWithRecord(a));
    store->delCanvas(a);  // already gone: nothing happens
    EXPECT_EQ(store->records().size(), 2u);
}

TEST_F(HistoryStoreTest, TheLoadingThreadFillsTheBrowserNewestFirst) {
    const std::time_t now = 1781949600;  // a Saturday
    clock().set(double(now));
    const std::string older = folder + "/2026_06_17_10_00_00_7.wbf";
    const std::string newer = folder + "/2026_06_20_09_00_00_8.wbf";
    const std::string broken = folder + "/2026_06_19_09_00_00_9.wbf";
    ASSERT_TRUE(WBHistoryHelper::saveWbfFileWithNameCanvas(older, Page(64, 48, nullptr)));
    ASSERT_TRUE(WBHistoryHelper::saveWbfFileWithNameCanvas(newer, Page(160, 120, nullptr)));
    std::ofstream(broken) << "not a page";
    std::ofstream(folder + "/notes.txt") << "not a page either";
    SetModified(older, now - 3 * 86400);
    SetModified(newer, now - 3600);
    SetModified(broken, now - 86400);

    auto store = MakeStore(folder);
    runUntilIdle();
    EXPECT_TRUE(delegate->items.empty());  // a second after it is made
    advance(WBHistoryHelper::kLoadDelay);
    ASSERT_TRUE(waitFor([&] { return store->isLoadFinished(); })) << "the loading thread";
    ASSERT_EQ(delegate->items.size(), 2u);
    EXPECT_EQ(store->records().at(0).path, newer);
    EXPECT_EQ(store->records().at(1).path, older);
    EXPECT_EQ(delegate->items[0].thumbnail, (wbcanvas::PageSize{80, 60}));
    EXPECT_EQ(delegate->items[0].pos, -1);
    EXPECT_EQ(delegate->groups[size_t(delegate->items[0].group)],
              NSLocalizedString(wbhistory::GroupKey(now - 3600, now)));
    EXPECT_EQ(delegate->groups[size_t(delegate->items[1].group)],
              NSLocalizedString(wbhistory::GroupKey(now - 3 * 86400, now)));
    // Pages added later take the next record ids.
    EXPECT_EQ(store->addCanvas(Page(64, 48, nullptr)), 2);
}

TEST_F(HistoryStoreTest, WithoutAFolderNothingIsSavedAndTheReasonIsGiven) {
    // The store reads its folder when the teacher is known; before that it has none.
    auto store = MakeStore("");
    std::string error;
    EXPECT_EQ(store->addCanvas(Page(64, 48, UIColor::redColor().get()), &error), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(store->modifyCanvasWithRecordCanvasInfo(5, Page(64, 48, nullptr), &error));
    EXPECT_TRUE(store->records().empty());
    EXPECT_TRUE(delegate->items.empty());
    advance(WBHistoryHelper::kLoadDelay);
    ASSERT_TRUE(waitFor([&] { return store->isLoadFinished(); }));
    EXPECT_TRUE(delegate->items.empty());
}

// Whatever the loading thread is doing, the store's end waits for nothing on the main thread,
// from the main thread or from another one.
TEST_F(HistoryStoreTest, AStoreDestroyedAtAnyMomentOfItsLoadEndsAtOnce) {
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(WBHistoryHelper::saveWbfFileWithNameCanvas(
            folder + "/page_" + std::to_string(i) + ".wbf", Page(320, 240, nullptr)));
    for (const size_t shown : {size_t(0), size_t(1), size_t(4)}) {
        for (const bool fromMain : {true, false}) {
            SCOPED_TRACE(testing::Message() << shown << " pages shown, from main " << fromMain);
            delegate->items.clear();
            auto store = MakeStore(folder);
            advance(WBHistoryHelper::kLoadDelay);  // the loading thread starts
            if (shown > 0) ASSERT_TRUE(waitFor([&] { return delegate->items.size() >= shown; }));
            if (fromMain) {
                store = nullptr;
            } else {
                // Joined without serving the main thread meanwhile.
                std::promise<void> endedPromise;
                std::future<void> ended = endedPromise.get_future();
                std::thread end([&] {
                    store = nullptr;
                    endedPromise.set_value();
                });
                EXPECT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready)
                    << "the store's end waited for the main thread";
                // A stuck end is freed by serving the main thread, so the test can finish.
                ASSERT_TRUE(waitFor(
                    [&] {
                        return ended.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                    },
                    60));
                end.join();
            }
            const size_t seen = delegate->items.size();
            runUntilIdle();
            EXPECT_EQ(delegate->items.size(), seen) << "nothing reaches the browser afterwards";
        }
    }
}

TEST_F(HistoryStoreTest, PagesExportAsNumberedPictures) {
    auto store = MakeStore(folder);
    const int a = store->addCanvas(Page(64, 48, UIColor::redColor().get()));
    const int b = store->addCanvas(Page(32, 24, UIColor::blueColor().get()));
    const std::string out = tempRoot() + "/export";
    fs::create_directories(out);
    EXPECT_TRUE(store->saveToImagesFileName({a, 99, b}, out + "/base.png"));
    const auto one = UIImage::imageWithContentsOfFile(out + "/base_1.png");
    const auto three = UIImage::imageWithContentsOfFile(out + "/base_3.png");
    ASSERT_TRUE(one && three);
    EXPECT_FALSE(fs::exists(out + "/base_2.png"));
    EXPECT_EQ(wbcanvas::PictureSize(one.get()), (wbcanvas::PageSize{64, 48}));
    EXPECT_EQ(wbcanvas::PictureSize(three.get()), (wbcanvas::PageSize{32, 24}));
    EXPECT_TRUE(store->saveToImagesFileName({b}, out + "/single.jpg"));
    EXPECT_TRUE(UIImage::imageWithContentsOfFile(out + "/single.jpg"));
    EXPECT_FALSE(WBHistoryHelper::saveImageToWithImage(out + "/page.bmp", one.get()));
    EXPECT_FALSE(fs::exists(out + "/page.bmp"));
}

}  // namespace
}  // namespace wbtest
