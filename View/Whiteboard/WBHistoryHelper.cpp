#include "View/Whiteboard/WBHistoryHelper.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>

#include "Library/LibWhiteboard/WhiteboardPageFile.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/ImageIO.h"
#include "View/Whiteboard/HistoryGroups.h"
#include "View/Whiteboard/PagePictures.h"

namespace {

constexpr const char* kExtension = ".wbf";
constexpr double kJpegQuality = 0.9;

std::optional<std::time_t> ModificationTime(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mtime;
}

// The page drawn at `width`: the background, then the drawing, scaled alike.
fnd::Ref<UIImage> RenderPage(const CANVAS_INFO& canvas, int width) {
    if (!canvas.background || width <= 0) return nullptr;
    const wbcanvas::PageSize back = wbcanvas::PictureSize(canvas.background.get());
    if (back.width <= 0) return nullptr;
    const int height = back.height * width / back.width;
    if (height <= 0) return nullptr;
    const double scale = double(width) / back.width;
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(width, height), false, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    for (const UIImage* image : {canvas.background.get(), canvas.foreground.get()}) {
        if (!image) continue;
        const CGSize s = image->size();
        gfx::drawImageInContext(c, image, CGRectMake(0, 0, s.width * scale, s.height * scale));
    }
    fnd::Ref<UIImage> out = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return out;
}

}  // namespace

WBHistoryHelper::~WBHistoryHelper() {
    if (m_startTimer) m_startTimer->invalidate();
    // The loading thread never waits for the main thread: told to stop, it ends after the
    // page in hand, and what it already posted finds the store gone.
    m_load->cancelled = true;
    if (mThreadLoadHistory.joinable()) mThreadLoadHistory.join();
}

WBHistoryHelper* WBHistoryHelper::initWithFolder(std::string folder, Clock clock) {
    m_strCanvasPath = std::move(folder);
    m_clock = clock ? std::move(clock) : [] {
        return static_cast<std::time_t>(NSDate::date().timeIntervalSince1970());
    };
    m_nRecordId = 0;
    m_nTodayGroupNo = -1;
    m_strTodayGroupName = NSLocalizedString(wbhistory::kToday);
    m_startTimer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        kLoadDelay, this, &WBHistoryHelper::startThread, {}, false);
    return this;
}

void WBHistoryHelper::startThread(NSTimer*) {
    m_startTimer = nullptr;
    if (mThreadLoadHistory.joinable()) return;
    mThreadLoadHistory = std::thread([this] { startLoadHistory(); });
}

void WBHistoryHelper::postToMain(std::function<void(WBHistoryHelper&)> step) {
    // The flag is read on the main thread, where the store is destroyed: a step that runs
    // after the destructor sees it set and leaves the store alone.
    DispatchQueue::main().async([load = m_load, this, step = std::move(step)] {
        if (!load->cancelled) step(*this);
    });
}

void WBHistoryHelper::startLoadHistory() {
    if (!m_strCanvasPath.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(m_strCanvasPath, ec);
        m_arrayHistoryFiles = findFiles();
    }
    for (const std::string& name : m_arrayHistoryFiles) {
        if (m_load->cancelled) return;
        HistoryInfoParams params;
        params.filePath = m_strCanvasPath + "/" + name;
        params.groupName = getGroupName(params.filePath);
        params.thumbnail = getCanvasThumbnail(params.filePath);
        if (!params.thumbnail) continue;
        postToMain([params = std::move(params)](WBHistoryHelper& store) {
            store.addCanvasHistoryWith(params);
        });
    }
    postToMain([](WBHistoryHelper& store) { store.m_loadFinished = true; });
}

std::vector<std::string> WBHistoryHelper::findFiles() const {
    std::vector<std::pair<std::time_t, std::string>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_strCanvasPath, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != kExtension) continue;
        found.emplace_back(ModificationTime(entry.path().string()).value_or(0), name);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(std::move(f.second));
    return names;
}

void WBHistoryHelper::addCanvasHistoryWith(const HistoryInfoParams& params) {
    WBHistoryHelpDelegate* d = m_delegate.get();
    if (!d) return;
    const int group = d->addGroupWithName(params.groupName);
    d->addCanvasItemWithThumbnailGroupNoItemRecordPos(params.thumbnail.get(), group, m_nRecordId,
                                                      -1);
    m_mapRecord[m_nRecordId] = {m_nRecordId, 0, params.filePath};
    ++m_nRecordId;
}

std::string WBHistoryHelper::getGroupName(const std::string& path) const {
    const std::optional<std::time_t> modified = ModificationTime(path);
    return NSLocalizedString(wbhistory::GroupKey(modified.value_or(0), m_clock()));
}

std::string WBHistoryHelper::getFileNameByTime() const {
    const std::time_t now = m_clock();
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y_%m_%d_%H_%M_%S_", &local);
    return m_strCanvasPath + "/" + stamp + std::to_string(m_nRecordId) + kExtension;
}

int WBHistoryHelper::todayGroup() {
    if (m_nTodayGroupNo == -1) {
        if (WBHistoryHelpDelegate* d = m_delegate.get())
            m_nTodayGroupNo = d->addGroupWithName(m_strTodayGroupName);
    }
    return m_nTodayGroupNo;
}

int WBHistoryHelper::addCanvas(const CANVAS_INFO& canvas, std::string* error) {
    // Without a folder a page would land wherever an empty path leads: it is not kept.
    if (m_strCanvasPath.empty()) {
        if (error) *error = "no folder for the whiteboard's pages";
        return -1;
    }
    const std::string path = getFileNameByTime();
    if (!saveWbfFileWithNameCanvas(path, canvas, error)) return -1;
    const int group = todayGroup();
    if (WBHistoryHelpDelegate* d = m_delegate.get())
        d->addCanvasItemWithThumbnailGroupNoItemRecordPos(
            getCanvasThumnailWithCanvasThumbnailWidth(canvas, kThumbnailWidth).get(), group,
            m_nRecordId, 0);
    m_mapRecord[m_nRecordId] = {m_nRecordId, 0, path};
    return m_nRecordId++;
}

bool WBHistoryHelper::modifyCanvasWithRecordCanvasInfo(int record, const CANVAS_INFO& canvas,
                                                       std::string* error) {
    const auto found = m_mapRecord.find(record);
    if (found == m_mapRecord.end()) return addCanvas(canvas, error) >= 0;
    if (!saveWbfFileWithNameCanvas(found->second.path, canvas, error)) return false;
    todayGroup();
    if (WBHistoryHelpDelegate* d = m_delegate.get())
        d->modifyCanvasItemWithRecordThumbnail(
            record, getCanvasThumnailWithCanvasThumbnailWidth(canvas, kThumbnailWidth).get());
    return true;
}

void WBHistoryHelper::delCanvas(int record) {
    const auto found = m_mapRecord.find(record);
    if (found == m_mapRecord.end()) return;
    std::error_code ec;
    std::filesystem::remove(found->second.path, ec);
    m_mapRecord.erase(found);
}

std::optional<CANVAS_INFO> WBHistoryHelper::getCanvasInfoWithRecord(int record) const {
    const auto found = m_mapRecord.find(record);
    if (found == m_mapRecord.end()) return std::nullopt;
    return getCanvaInfo(found->second.path);
}

std::optional<CANVAS_INFO> WBHistoryHelper::getCanvaInfo(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > wb::kMaxPageFileBytes) return std::nullopt;
    const std::optional<fnd::Data> bytes = fnd::Data::dataWithContentsOfFile(path);
    if (!bytes) return std::nullopt;
    wb::PageFilePictures pictures;
    if (wb::ReadPageFile(*bytes, pictures) != wb::PageFileCheck::Ok) return std::nullopt;
    CANVAS_INFO info;
    info.background = wbcanvas::DecodePicture(pictures.background, wbcanvas::kPagePictureLimit);
    info.foreground = wbcanvas::DecodePicture(pictures.foreground, wbcanvas::kPagePictureLimit);
    if (!info.background || !info.foreground) return std::nullopt;
    return info;
}

bool WBHistoryHelper::saveWbfFileWithNameCanvas(const std::string& path, const CANVAS_INFO& canvas,
                                                std::string* error) {
    const auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (!canvas.background || !canvas.foreground) return fail("the page has no pictures");
    const fnd::Data back = UIImagePNGRepresentation(canvas.background.get());
    const fnd::Data fore = UIImagePNGRepresentation(canvas.foreground.get());
    if (back.empty() || fore.empty()) return fail("the page's pictures could not be encoded");
    const fnd::Data file(wb::MakePageFile(back, fore));
    if (!file.writeToFileAtomically(path)) return fail("the page could not be written");
    return true;
}

fnd::Ref<UIImage> WBHistoryHelper::getCanvasThumnailWithCanvasThumbnailWidth(
    const CANVAS_INFO& canvas, int width) {
    return RenderPage(canvas, width);
}

fnd::Ref<UIImage> WBHistoryHelper::getCanvasThumbnail(const std::string& path) {
    const std::optional<CANVAS_INFO> page = getCanvaInfo(path);
    return page ? RenderPage(*page, kThumbnailWidth) : nullptr;
}

bool WBHistoryHelper::saveImageToWithImage(const std::string& path, const UIImage* image) {
    if (!image || path.size() < 3) return false;
    const std::string ext = path.substr(path.size() - 3);
    fnd::Data data;
    if (ext == "png")
        data = UIImagePNGRepresentation(image);
    else if (ext == "jpg")
        data = UIImageJPEGRepresentation(image, kJpegQuality);
    else
        return false;
    return !data.empty() && data.writeToFileAtomically(path);
}

bool WBHistoryHelper::saveToImageFileName(const CANVAS_INFO& canvas, const std::string& path) {
    const int width = wbcanvas::PictureSize(canvas.background.get()).width;
    return saveImageToWithImage(path, RenderPage(canvas, width).get());
}

bool WBHistoryHelper::saveToImagesFileName(const std::vector<int>& records,
                                           const std::string& name) const {
    const size_t cut = name.size() >= 4 ? name.size() - 4 : 0;
    const std::string base = name.substr(0, cut), ext = name.substr(cut);
    for (size_t i = 0; i < records.size(); ++i) {
        const std::optional<CANVAS_INFO> page = getCanvasInfoWithRecord(records[i]);
        if (!page) continue;
        const std::string path =
            records.size() == 1 ? name : base + "_" + std::to_string(i + 1) + ext;
        saveToImageFileName(*page, path);
    }
    return true;
}
