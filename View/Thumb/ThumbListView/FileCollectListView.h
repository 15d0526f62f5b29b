// FileCollectListView: what the list controller asks of the file-collection list (view type 3),
// which lives in its own folder above this one; the console hands the controller a factory for
// it. Main thread only.
#pragma once

#include <functional>

#include "View/Thumb/ThumbListView/ThumbListView.h"

class FileCollectListView : public ThumbListView {
public:
    virtual void startFileCollect() = 0;
    virtual void stopFileCollect() = 0;
    virtual void stopAllSubmitting() = 0;
    virtual bool isFileCollectRunning() const = 0;
};

// Makes the file-collection list for the controller's frame and facade.
using FileCollectListFactory =
    std::function<fnd::Ref<FileCollectListView>(CGRect frame, Classroom* classroom)>;
