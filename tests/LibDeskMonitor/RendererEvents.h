// A renderer callback that keeps every report in order, with the pixels of updated
// rectangles, so tests can compare what the view would be given. Test thread only.
#pragma once

#include <cstring>
#include <ostream>
#include <vector>

#include "Library/LibFrameServices/DesktopRendererCallback.h"

inline void PrintTo(const _GdkRectangle& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

namespace screentest {

enum class Report { Size, Update, FullFrame, H264 };

struct RendererEvent {
    Report kind;
    _GdkRectangle rect;
    std::vector<uint8_t> pixels;  // Update: the record's rows; H264: the picture
};

class RendererEvents final : public IDesktopRendererCallback {
public:
    void SetScreenSize(_GdkRectangle* rect) override {
        events.push_back({Report::Size, *rect, {}});
    }
    void UpdateRect(int length, void* record) override {
        const auto* bytes = static_cast<const uint8_t*>(record);
        RendererEvent event{Report::Update, {}, {}};
        uint32_t count = 0;
        std::memcpy(&event.rect, bytes, 16);
        std::memcpy(&count, bytes + 16, 4);
        if (static_cast<size_t>(length) == kUpdateRecordHeader + size_t{count}) {
            event.pixels.assign(bytes + kUpdateRecordHeader, bytes + length);
        }
        events.push_back(event);
    }
    void OnFullFrameReady(_GdkRectangle* rect) override {
        events.push_back({Report::FullFrame, *rect, {}});
    }
    void UpdateRectH264(int length, void* pixels) override {
        const auto* bytes = static_cast<const uint8_t*>(pixels);
        events.push_back({Report::H264, {}, {bytes, bytes + length}});
    }

    std::vector<Report> Kinds() const {
        std::vector<Report> kinds;
        for (const auto& event : events) kinds.push_back(event.kind);
        return kinds;
    }

    std::vector<RendererEvent> events;
};

}  // namespace screentest
