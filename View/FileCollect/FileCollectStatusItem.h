// FileCollectStatusItem: what the file-collection list knows of one member's submitting: the
// permission, the submit state, the current file and the counts the row shows. Owned by the
// list's member map and shared with the row that shows it. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Foundation/Object.h"

class FileCollectStatusItem : public NSObject {
public:
    enum Status : int32_t {
        kIdle = 0,
        kRequesting = 1,
        kSubmitting = 2,
        kCanceled = 3,
        kFinished = 4,
        kInterrupted = 5,  // the connection ended in the middle of a file
    };

    bool bEnable = true;
    int32_t nStatus = kIdle;
    int32_t nPercent = 0;
    int32_t nJobFinishedCount = 0;  // files done
    int32_t nJobFileCount = 0;      // files the request announced
    std::string strCurrentFile;     // full local path of the file being received
    std::string strColletStatus;    // the row's status text

    // What the member's last finished submission to this collection handed in: its files are on
    // disk, so its row comes back to it whatever the member asks or does until the collection
    // ends.
    struct HandedIn {
        int32_t finished = 0;
        int32_t files = 0;
        std::string status;
    };
    std::optional<HandedIn> handedIn;

    void finish(int32_t finished, std::string status) {
        nStatus = kFinished;
        nJobFinishedCount = finished;
        strColletStatus = status;
        handedIn = HandedIn{finished, nJobFileCount, std::move(status)};
    }
    // As after a login or logout: back to what was handed in, else idle with no counts.
    void reset() {
        nPercent = 0;
        if (handedIn) {
            nStatus = kFinished;
            nJobFileCount = handedIn->files;
            nJobFinishedCount = handedIn->finished;
            strColletStatus = handedIn->status;
            return;
        }
        nJobFileCount = 0;
        nJobFinishedCount = 0;
        strColletStatus.clear();
        nStatus = kIdle;
    }
    // A new collection: nothing handed in to it yet; the permission stays.
    void clear() {
        handedIn.reset();
        strCurrentFile.clear();
        reset();
    }
};
