// FileCollectPanelHost: what the file-collection list offers the panels that slide in over it
// (the request list, a member's received files), which reach it as their superview.
// Main thread only.
#pragma once

#include <cstdint>

class MemberInfo;

class FileCollectPanelHost {
public:
    enum Panel : unsigned { kHideRequests = 0, kShowRequests = 1, kShowReceivedFiles = 2 };

    virtual ~FileCollectPanelHost() = default;
    virtual int32_t getShowNewRequestHit() const = 0;
    virtual void setShowNewRequestHit(int32_t count) = 0;
    virtual void switchView(unsigned panel) = 0;
    virtual void changeMemberFileCollectPolicy(MemberInfo* member, bool enable) = 0;
};
