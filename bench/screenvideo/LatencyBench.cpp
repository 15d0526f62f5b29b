// Latency of the teacher's screen broadcast from the capture of a frame to the picture shown
// at a simulated student, p50 and p99, on each carrier, beside FFmpeg's own command line
// sending the same frames as MPEG-TS over UDP multicast to an FFmpeg decoder in the same run;
// then a run on the multicast carrier at 5% loss at every student, counting decoder errors.
// Each of the console's four broadcast qualities is measured as the console runs it: its
// picture scale and capture frame rate, the encoder and the multicast sender at one rate.
// Frames carry their number in the picture (the synthetic screen's top blocks), so a shown
// picture is matched to the moment its frame was captured.
// Run inside the sandbox: tools/netns build/bench/screenvideo/screenvideo_latency_bench
//   [seconds=10] [loss-seconds=60]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "Library/LibDeskMonitor/DesktopCapture.h"
#include "Library/LibDeskMonitor/ScreenSenderRM.h"
#include "Library/LibDeskMonitor/ScreenSenderTCP.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibNET/UdpLoss.h"
#include "Library/LibScreenVideo/ScreenCapture.h"
#include "Platform/Media/ScreenGrabber.h"
#include "tests/support/NetSandbox.h"
#include "tools/student-sim/ScreenViewer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kScreenW = 1024, kScreenH = 768;
constexpr int kDefaultRateKbps = 2048;  // the preferences' first-run rate
constexpr int kDefaultQualityIndex = 2;
constexpr const char* kGroup = "225.2.2.11";
constexpr uint16_t kPort = 1 * 512 + 5030;
constexpr int kStudents = 2;

// One broadcast quality as the console runs it: the screen source's scale index, the capture
// frame rate of its quality, and the one rate given to the encoder and the multicast sender.
struct BroadcastSetting {
    int qualityIndex;
    int rateKbps;
    int Quality() const { return 25 * (qualityIndex + 1); }
    int Fps() const { return FrameRateOfQuality(Quality()); }
    double Scale() const { return QZScreenCapture::ScaleOfQuality(qualityIndex); }
    int Width() const { return int(kScreenW * Scale()); }
    int Height() const { return int(kScreenH * Scale()); }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Capture times by frame number, written by the capture thread, read by the students'.
class CaptureTimes {
public:
    void Seen(uint32_t index) {
        std::lock_guard lock(m_mutex);
        m_times.emplace(index, Clock::now());
    }
    bool Get(uint32_t index, Clock::time_point& at) {
        std::lock_guard lock(m_mutex);
        auto it = m_times.find(index);
        if (it == m_times.end()) return false;
        at = it->second;
        return true;
    }
    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_times.size();
    }

private:
    std::mutex m_mutex;
    std::map<uint32_t, Clock::time_point> m_times;
};

// The screen source as the capture thread reads it, noting when each frame number is first
// captured.
class TimedSource final : public IScreenShotSource {
public:
    TimedSource(QZScreenCapture& inner, CaptureTimes& times) : m_inner(inner), m_times(times) {}
    void start() override { m_inner.start(); }
    int width() override { return m_inner.width(); }
    int height() override { return m_inner.height(); }
    int bitsPerPixel() override { return 32; }
    int getScreenShotBufferSize(char* buffer, int size) override {
        const int got = m_inner.getScreenShotBufferSize(buffer, size);
        if (got > 0) {
            const auto index =
                media::SyntheticScreen::ReadIndex(reinterpret_cast<const uint8_t*>(buffer), width(),
                                                  height(), width() * 4, m_inner.scale());
            if (index) m_times.Seen(*index);
        }
        return got;
    }

private:
    QZScreenCapture& m_inner;
    CaptureTimes& m_times;
};

// Latencies of the first showing of each frame number at one student.
class LatencyProbe {
public:
    LatencyProbe(CaptureTimes& times, double scale) : m_times(times), m_scale(scale) {}
    void Shown(const CScreenViewer::Picture& p) {
        const auto index = media::SyntheticScreen::ReadIndex(p.rgba.data(), p.width, p.height,
                                                             p.width * 4, m_scale);
        if (!index) return;
        std::lock_guard lock(m_mutex);
        if (!m_seen.insert(*index).second) return;
        Clock::time_point at;
        if (m_times.Get(*index, at)) m_latencies.push_back(Ms(p.shownAt - at));
    }
    std::vector<double> Latencies() {
        std::lock_guard lock(m_mutex);
        return m_latencies;
    }

private:
    CaptureTimes& m_times;
    double m_scale;
    std::mutex m_mutex;
    std::set<uint32_t> m_seen;
    std::vector<double> m_latencies;
};

struct RunResult {
    std::vector<double> latencies;
    uint64_t pictures = 0;
    uint64_t decoderErrors = 0;
    double wireBytesPerFrame = 0;  // multicast: data and parity packets
};

enum class Carrier { Multicast, Tcp };

RunResult RunBroadcast(sandbox::SandboxNetwork& net, const sandbox::SandboxHost& teacher,
                       const BroadcastSetting& setting, Carrier carrier, double seconds,
                       uint32_t lossPerMille) {
    std::vector<std::unique_ptr<CScreenViewer>> students;
    CaptureTimes times;
    std::vector<std::unique_ptr<LatencyProbe>> probes;
    for (int i = 0; i < kStudents; ++i) {
        students.push_back(std::make_unique<CScreenViewer>(net.AddHost()));
        probes.push_back(std::make_unique<LatencyProbe>(times, setting.Scale()));
        LatencyProbe* probe = probes.back().get();
        students.back()->SetObserver([probe](const CScreenViewer::Picture& p) { probe->Shown(p); });
    }
    QZScreenCapture screen(std::make_unique<CScreenMirroring>(
                               std::make_unique<media::SyntheticScreen>(kScreenW, kScreenH)),
                           true);
    screen.setQuality(setting.qualityIndex);
    TimedSource source(screen, times);
    CDesktopCapture capture(&source);
    capture.Create();
    capture.SetFps(setting.Fps());
    capture.SetBitrateKbps(setting.rateKbps);
    CDesktopRMSender rm;
    CDesktopTCPSender tcp;
    struct NoRequests final : IMiniMediaServerCallback {
        int OnRequest(MM_REQUEST, void*) override { return 0; }
        void OnDisconnect(const char*) override {}
    } noRequests;
    MiniMediaServerPtr server;
    if (carrier == Carrier::Multicast) {
        CUdpLossHook::Configure({0, lossPerMille, 77});
        for (auto& s : students) {
            if (!s->JoinMulticast(kGroup, kPort, float(setting.rateKbps), 5, 1440, 16,
                                  teacher.addressNetOrder)) {
                std::fprintf(stderr, "join failed\n");
            }
        }
        CUdpLossHook::Disable();
        sandbox::ScopedHostNetns inside(teacher);
        rm.Create(teacher.address.c_str(), kGroup, kPort, float(setting.rateKbps), 5, 1.2f, 1440,
                  16);
        capture.RegisterDataSink(&rm);
        rm.Run();
    } else {
        {
            sandbox::ScopedHostNetns inside(teacher);
            server.reset(CreateMiniMediaServer(&noRequests));
            server->Startup(0, 0);
        }
        tcp.Create(server.get(), CDesktopTCPSender::kMediaChannel);
        tcp.SetFullScreenRequester(&capture);
        for (auto& s : students) s->ConnectTcp(teacher.addressNetOrder, server->GetListenPort());
        capture.RegisterDataSink(&tcp);
        tcp.Run();
    }
    capture.Run();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    capture.Destroy();
    RunResult result;
    if (carrier == Carrier::Multicast && rm.Sender() != nullptr && times.Count() > 0) {
        result.wireBytesPerFrame = rm.Sender()->GetSentBytes() / double(times.Count());
    }
    rm.Destroy();
    tcp.Destroy();
    for (size_t i = 0; i < students.size(); ++i) {
        students[i]->Stop();
        const auto l = probes[i]->Latencies();
        result.latencies.insert(result.latencies.end(), l.begin(), l.end());
        result.pictures += students[i]->PicturesShown();
        result.decoderErrors += students[i]->RendererDrops();
    }
    if (server) server->Shutdown();
    return result;
}

// A child running `sh -c command` with one end of a pipe as its stdin (toChild) or stdout;
// the parent's end is returned as a stream.
struct Child {
    pid_t pid = -1;
    FILE* stream = nullptr;
};

Child Spawn(const std::string& command, bool toChild) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild ? fds[0] : fds[1], toChild ? 0 : 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    Child child;
    if (posix_spawn(&child.pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) !=
        0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(toChild ? fds[0] : fds[1]);
    child.stream = fdopen(toChild ? fds[1] : fds[0], toChild ? "w" : "r");
    return child;
}

void Reap(Child& child, bool terminate) {
    if (child.stream) std::fclose(child.stream);
    child.stream = nullptr;
    if (child.pid <= 0) return;
    if (terminate) kill(child.pid, SIGTERM);
    int status = 0;
    waitpid(child.pid, &status, 0);
    child.pid = -1;
}

// FFmpeg's command line: an encoder reading raw frames on its input and sending MPEG-TS to a
// multicast group, a decoder receiving it and writing raw frames on its output; the same
// picture size, frame rate and bit rate as the broadcast setting. The muxer writes each video
// packet's length, so the decoder need not wait for the next frame to end one: FFmpeg's best.
std::vector<double> FfmpegBaseline(const BroadcastSetting& setting, double seconds) {
    const int w = setting.Width(), h = setting.Height(), fps = setting.Fps();
    const std::string url = "udp://239.255.42.42:6042";
    const std::string receiver =
        "exec ffmpeg -loglevel error -probesize 32 -analyzeduration 0 -fflags nobuffer -flags "
        "low_delay -i '" +
        url + "?fifo_size=100000&overrun_nonfatal=1' -f rawvideo -pix_fmt rgba pipe:1";
    const std::string sender =
        "exec ffmpeg -loglevel error -f rawvideo -pix_fmt rgba -s " + std::to_string(w) + "x" +
        std::to_string(h) + " -framerate " + std::to_string(fps) +
        " -i pipe:0 -c:v libx264 -preset ultrafast -tune zerolatency -b:v " +
        std::to_string(setting.rateKbps) + "k -g " + std::to_string(fps) +
        " -f mpegts -omit_video_pes_length 0 '" + url + "?pkt_size=1316&ttl=1'";
    Child decoderChild = Spawn(receiver, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the decoder listens first
    Child encoderChild = Spawn(sender, true);
    FILE* decoded = decoderChild.stream;
    FILE* encoder = encoderChild.stream;
    if (decoded == nullptr || encoder == nullptr) {
        Reap(encoderChild, true);
        Reap(decoderChild, true);
        return {};
    }
    std::vector<Clock::time_point> written(size_t(seconds * fps) + 1);
    std::vector<double> latencies;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        std::vector<uint8_t> frame(size_t(w) * h * 4);
        std::set<uint32_t> seen;
        while (std::fread(frame.data(), 1, frame.size(), decoded) == frame.size()) {
            const auto now = Clock::now();
            const auto index =
                media::SyntheticScreen::ReadIndex(frame.data(), w, h, w * 4, setting.Scale());
            if (index && *index < written.size() && seen.insert(*index).second) {
                latencies.push_back(Ms(now - written[*index]));
            }
        }
        done = true;
    });
    std::vector<uint8_t> full(size_t(kScreenW) * kScreenH * 4), scaled(size_t(w) * h * 4);
    SwsContext* sws = sws_getContext(kScreenW, kScreenH, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_RGBA,
                                     SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    auto due = Clock::now();
    for (size_t i = 0; i + 1 < written.size(); ++i) {
        media::SyntheticScreen::Draw(kScreenW, kScreenH, i, full.data(), 0, 2);
        const uint8_t* src[1] = {full.data()};
        const int srcStride[1] = {kScreenW * 4};
        uint8_t* dst[1] = {scaled.data()};
        const int dstStride[1] = {w * 4};
        sws_scale(sws, src, srcStride, 0, kScreenH, dst, dstStride);
        std::this_thread::sleep_until(due);
        written[i] = Clock::now();
        std::fwrite(scaled.data(), 1, scaled.size(), encoder);
        std::fflush(encoder);
        due += std::chrono::microseconds(1000000 / fps);
    }
    sws_freeContext(sws);
    Reap(encoderChild, false);  // end of input: the encoder flushes and ends
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The decoder waits for more input: end it, then the reader sees the end of its output.
    kill(decoderChild.pid, SIGTERM);
    for (int i = 0; i < 40 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) kill(decoderChild.pid, SIGKILL);  // still blocked in its input
    reader.join();
    Reap(decoderChild, false);
    return latencies;
}

void PrintLatency(const char* name, const std::vector<double>& latencies, double anchorP50) {
    const double p50 = Percentile(latencies, 0.5), p99 = Percentile(latencies, 0.99);
    std::printf("  %-34s: %4zu frames  p50 %6.1f ms  p99 %6.1f ms", name, latencies.size(), p50,
                p99);
    if (anchorP50 > 0) {
        std::printf("  / ffmpeg p50 %.2f (goal <= 0.25: %s)", p50 / anchorP50,
                    p50 / anchorP50 <= 0.25 ? "met" : "MISSED");
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const double lossSeconds = argc > 2 ? std::atof(argv[2]) : 60;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!sandbox::InsidePrivateNetns()) {
        std::fprintf(stderr, "run inside the sandbox: tools/netns %s\n", argv[0]);
        return 1;
    }
    sandbox::SandboxNetwork net;
    const auto& teacher = net.AddHost();
    for (int index = 0; index < 4; ++index) {
        const BroadcastSetting setting{index, kDefaultRateKbps};
        std::printf("quality %d%s: %dx%d at %d frames/s, %d kbit/s\n", setting.Quality(),
                    index == kDefaultQualityIndex ? " (the default)" : "", setting.Width(),
                    setting.Height(), setting.Fps(), setting.rateKbps);
        // FFmpeg on this namespace's loopback (the sandbox's bridge has no multicast route for
        // processes of its own namespace).
        const auto ffmpeg = FfmpegBaseline(setting, seconds);
        if (ffmpeg.empty()) {
            std::printf("  ffmpeg: no frame came through (anchor unavailable)\n");
        } else {
            PrintLatency("ffmpeg MPEG-TS over UDP multicast", ffmpeg, 0);
        }
        const double anchor = Percentile(ffmpeg, 0.5);
        const RunResult multicast =
            RunBroadcast(net, teacher, setting, Carrier::Multicast, seconds, 0);
        PrintLatency("ours, multicast", multicast.latencies, anchor);
        std::printf("  %-34s: %.0f B a frame (data and parity)\n", "ours, multicast on the wire",
                    multicast.wireBytesPerFrame);
        PrintLatency("ours, media channel 10 (TCP)",
                     RunBroadcast(net, teacher, setting, Carrier::Tcp, seconds, 0).latencies,
                     anchor);
    }
    // The options page's two network types set these rates.
    for (const int rate : {4096, 20480}) {
        const BroadcastSetting setting{kDefaultQualityIndex, rate};
        char name[64];
        std::snprintf(name, sizeof name, "quality 75, multicast at %d kbit/s", rate);
        PrintLatency(
            name, RunBroadcast(net, teacher, setting, Carrier::Multicast, seconds, 0).latencies, 0);
    }
    const BroadcastSetting defaults{kDefaultQualityIndex, kDefaultRateKbps};
    const auto lossy = RunBroadcast(net, teacher, defaults, Carrier::Multicast, lossSeconds, 50);
    std::printf(
        "5%% loss at every student, multicast, quality 75 at %d kbit/s, %.0f s: %llu pictures "
        "shown at %d students, decoder errors %llu (goal 0: %s), p50 %.1f ms p99 %.1f ms\n",
        kDefaultRateKbps, lossSeconds, (unsigned long long)lossy.pictures, kStudents,
        (unsigned long long)lossy.decoderErrors, lossy.decoderErrors == 0 ? "met" : "MISSED",
        Percentile(lossy.latencies, 0.5), Percentile(lossy.latencies, 0.99));
    return 0;
}
