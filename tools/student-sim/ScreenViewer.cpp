#include "tools/student-sim/ScreenViewer.h"

CScreenViewer::CScreenViewer(const sandbox::SandboxHost& host) : m_receivers(host, &m_renderer) {
    m_renderer.Create();
    m_renderer.SetCallback(this);
    m_renderer.RegisterDataSink(this);
}

CScreenViewer::~CScreenViewer() {
    Stop();
    m_renderer.SetCallback(nullptr);
    m_renderer.Destroy();
}

void CScreenViewer::SetObserver(Observer observer) {
    std::lock_guard hold(m_mutex);
    m_observer = std::move(observer);
}

bool CScreenViewer::JoinMulticast(const char* group, uint16_t port, float kbps, float windowSeconds,
                                  uint16_t payloadSize, uint16_t groupSize,
                                  uint32_t senderAddress) {
    return m_receivers.JoinMulticast(group, port, kbps, windowSeconds, payloadSize, groupSize,
                                     senderAddress);
}

bool CScreenViewer::ConnectTcp(uint32_t teacherAddress, uint16_t port) {
    return m_receivers.ConnectTcp(teacherAddress, port);
}

void CScreenViewer::Stop() { m_receivers.Stop(); }

bool CScreenViewer::WaitForPictures(uint64_t count, std::chrono::milliseconds timeout) {
    std::unique_lock hold(m_mutex);
    return m_shown.wait_for(hold, timeout, [&] { return m_pictures >= count; });
}

uint64_t CScreenViewer::PicturesShown() {
    std::lock_guard hold(m_mutex);
    return m_pictures;
}

std::deque<CScreenViewer::Picture> CScreenViewer::LastPictures() {
    std::lock_guard hold(m_mutex);
    return m_last;
}

std::vector<CScreenViewer::Arrival> CScreenViewer::Arrivals() {
    std::lock_guard hold(m_mutex);
    return m_arrivals;
}

uint64_t CScreenViewer::RendererDrops() const {
    uint64_t total = 0;
    for (size_t i = 0; i < size_t(screen::RenderDrop::Count); ++i) {
        total += m_renderer.Drops(screen::RenderDrop(i));
    }
    return total;
}

bool CScreenViewer::WaitForArrivals(size_t count, std::chrono::milliseconds stall) {
    std::unique_lock hold(m_mutex);
    while (m_arrivals.size() < count) {
        const size_t before = m_arrivals.size();
        if (!m_arrived.wait_for(hold, stall, [&] { return m_arrivals.size() > before; })) {
            return false;
        }
    }
    return true;
}

void CScreenViewer::XferData(const void* data, int length) {
    screen::ScreenRecord record;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (screen::ParseScreenRecord({bytes, size_t(length)}, record) != screen::RecordDrop::None ||
        record.head.tag != screen::kTagH264) {
        return;
    }
    {
        std::lock_guard hold(m_mutex);
        m_arrivals.push_back({record.frame.kind, std::chrono::steady_clock::now()});
    }
    m_arrived.notify_all();
}

void CScreenViewer::SetScreenSize(_GdkRectangle* rect) {
    std::lock_guard hold(m_mutex);
    m_width = rect->width;
    m_height = rect->height;
}

void CScreenViewer::UpdateRectH264(int length, void* pixels) {
    Picture picture;
    picture.shownAt = std::chrono::steady_clock::now();
    std::unique_lock hold(m_mutex);
    picture.width = m_width;
    picture.height = m_height;
    const int64_t need = int64_t{m_width} * m_height * 4;
    if (pixels == nullptr || need <= 0 || length < need) return;
    const auto* p = static_cast<const uint8_t*>(pixels);
    picture.rgba.assign(p, p + need);
    if (m_observer) m_observer(picture);
    ++m_pictures;
    m_last.push_back(std::move(picture));
    if (m_last.size() > kKeptPictures) m_last.pop_front();
    m_shown.notify_all();
}
