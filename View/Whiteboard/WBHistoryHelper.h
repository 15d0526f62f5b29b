// WBHistoryHelper: the teacher's store of whiteboard pages, one ".wbf" file per page in the
// folder its owner hands it. A second after it is made, a loading thread reads every page,
// newest first, and hands each one's age group and thumbnail to the main thread, waiting for
// it; the main thread then adds, changes, deletes, reads and exports pages. Record ids are
// never reused.
//
// Owned by the history browser (its delegate). Main thread only, except the loading thread's
// own reading; only the main thread touches the records and the delegate. Destroying the
// store joins the loading thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/Graphics/Graphics.h"

// One page in memory.
struct CANVAS_INFO {
    fnd::Ref<UIImage> background;
    fnd::Ref<UIImage> foreground;  // the drawing
};

struct tagCanvasRecordInfo {
    int recordId = 0;
    int reserved = 0;
    std::string path;
};

// One loaded page, from the loading thread to the main thread.
struct HistoryInfoParams {
    std::string filePath;
    std::string groupName;
    fnd::Ref<UIImage> thumbnail;
};

class WBHistoryHelpDelegate {
public:
    virtual ~WBHistoryHelpDelegate() = default;
    // The group's number.
    virtual int addGroupWithName(const std::string& name) = 0;
    // pos -1 appends, 0 puts the page first.
    virtual void addCanvasItemWithThumbnailGroupNoItemRecordPos(UIImage* thumbnail, int group,
                                                                int record, int pos) = 0;
    virtual void modifyCanvasItemWithRecordThumbnail(int record, UIImage* thumbnail) = 0;
};

class WBHistoryHelper : public NSObject {
public:
    static constexpr int kThumbnailWidth = 80;
    static constexpr double kLoadDelay = 1.0;

    // Seconds since 1970 (the platform clock unless given).
    using Clock = std::function<std::time_t()>;

    ~WBHistoryHelper() override;
    // `folder` is the canvas folder; loading starts kLoadDelay later.
    WBHistoryHelper* initWithFolder(std::string folder, Clock clock = {});

    void setHistoryHelpDelegate(fnd::WeakProtocol<WBHistoryHelpDelegate> d) { m_delegate = d; }
    WBHistoryHelpDelegate* historyHelpDelegate() const { return m_delegate.get(); }

    // The new record's id; on failure no record, -1 and the reason in `error`.
    int addCanvas(const CANVAS_INFO& canvas, std::string* error = nullptr);
    // False (and the reason) when the page could not be written; the record stays.
    bool modifyCanvasWithRecordCanvasInfo(int record, const CANVAS_INFO& canvas,
                                          std::string* error = nullptr);
    void delCanvas(int record);
    std::optional<CANVAS_INFO> getCanvasInfoWithRecord(int record) const;
    static std::optional<CANVAS_INFO> getCanvaInfo(const std::string& path);
    // Written to a temporary file and renamed over `path`: a failed save leaves the old page.
    static bool saveWbfFileWithNameCanvas(const std::string& path, const CANVAS_INFO& canvas,
                                          std::string* error = nullptr);
    static fnd::Ref<UIImage> getCanvasThumnailWithCanvasThumbnailWidth(const CANVAS_INFO& canvas,
                                                                       int width);
    static fnd::Ref<UIImage> getCanvasThumbnail(const std::string& path);
    std::string getGroupName(const std::string& path) const;
    std::string getFileNameByTime() const;

    static bool saveToImageFileName(const CANVAS_INFO& canvas, const std::string& path);
    bool saveToImagesFileName(const std::vector<int>& records, const std::string& name) const;
    static bool saveImageToWithImage(const std::string& path, const UIImage* image);

    // For the browser and tests.
    const std::map<int, tagCanvasRecordInfo>& records() const { return m_mapRecord; }
    bool isLoadFinished() const { return m_loadFinished; }

private:
    void startThread(NSTimer*);
    void startLoadHistory();
    // Runs `step` on the main thread unless the store has gone by then.
    void postToMain(std::function<void(WBHistoryHelper&)> step);
    std::vector<std::string> findFiles() const;
    void addCanvasHistoryWith(const HistoryInfoParams& params);
    int todayGroup();

    std::vector<std::string> m_arrayHistoryFiles;
    int m_nRecordId = 0;
    std::string m_strTodayGroupName;
    std::string m_strCanvasPath;
    int m_nTodayGroupNo = -1;
    // Shared with the blocks the loading thread posts; set by the destructor.
    struct LoadState {
        std::atomic<bool> cancelled{false};
    };
    std::shared_ptr<LoadState> m_load = std::make_shared<LoadState>();
    std::thread mThreadLoadHistory;
    fnd::Ref<NSTimer> m_startTimer;
    bool m_loadFinished = false;  // main thread
    std::map<int, tagCanvasRecordInfo> m_mapRecord;
    fnd::WeakProtocol<WBHistoryHelpDelegate> m_delegate;
    Clock m_clock;
};
