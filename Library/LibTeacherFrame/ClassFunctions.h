// ClassFunctions: the class functions of the teacher core. ProcessFunction is the single
// entry: it keeps the member addresses it was given, and toggles screen broadcast, monitoring,
// demonstration, file distribution, file collection and the whiteboard (at most one runs;
// SessionState::function holds its number; a stop request only stops) or sends silence. Each start
// and stop sends its command, drives the other subsystems' machinery (FunctionServices.h), raises
// events 37/38 and tells the registered listeners. It also owns the passive screen view shared by
// monitoring and demonstration and answers the monitor control and the renderer.
// A monitoring or demonstration request while another function runs stops that function
// through its own stop operation (so its machinery ends too) and starts nothing. A broadcast,
// monitoring, demonstration or file distribution that cannot bind what it needs takes itself
// back (the students told to stop) and says which port was held and why.
// Owned by the teacher core. Main queue, except the IDesktopRendererCallback operations,
// which the renderer calls on its receiving thread: they only raise events (thread-safe
// through ISessionServices::RaiseEvent of the core) and post the rest to the main queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Library/LibFrameServices/FunctionServices.h"
#include "Library/LibFrameServices/SessionServices.h"
#include "Library/LibTeacherFrame/CommandSender.h"
#include "Library/LibTeacherFrame/MemberList.h"
#include "Library/LibTeacherFrame/WhiteboardCoreCallback.h"

// Core events of the class functions.
enum FunctionEvent : int {
    kEvFunctionStart = 37,
    kEvFunctionStop = 38,
    kEvBroadcastStart = 40,
    kEvBroadcastStop = 41,
    kEvScreenSize = 42,
    kEvScreenUpdate = 43,
    kEvScreenUpdateH264 = 44,
    kEvFullScreenReady = 45,
};

// The core's timer 2 (a full-screen request every 2 s while a passive view waits).
class IRefreshTimer {
public:
    virtual void StartRefreshTimer() = 0;
    virtual void StopRefreshTimer() = 0;

protected:
    virtual ~IRefreshTimer() = default;
};

// The other subsystems' objects; any may be absent.
struct FunctionMachinery {
    IScreenMedia* screen = nullptr;
    IMonitorControl* monitor = nullptr;
    IFileCastFactory* fileCast = nullptr;
    IWhiteboardEngine* whiteboard = nullptr;
};

class ClassFunctions final : public IMonitorJNIBinderSendCallback, public IDesktopRendererCallback {
public:
    static constexpr uint32_t kListenFunctionChanges = 0x2000;
    static constexpr uint32_t kScreenChannel = 10;        // the media server's screen channel
    static constexpr uint32_t kReceiverTimeoutMs = 2000;  // TCP connect to a student
    static constexpr double kSoundRestartSeconds = 1.0;

    ClassFunctions(CommandSender& commands, MemberList& members, SessionState& state,
                   const TeacherCoreSettings& settings, ISessionServices& services,
                   IRefreshTimer& timer);
    ~ClassFunctions() override;

    // The objects are not owned: they outlive the core, or are taken away with {} first.
    void SetMachinery(const FunctionMachinery& machinery) { m_machinery = machinery; }
    const FunctionMachinery& Machinery() const { return m_machinery; }
    void SetTeacherName(std::string name) { m_teacherName = std::move(name); }
    void SetBroadcastMode(bool on) { m_broadcastMode = on; }
    // The core's layer while its network runs (the whiteboard's announcements go there).
    void SetCommunicationLayer(ICommunicationLayer* layer) { m_layer = layer; }
    // Where a function that could not start says why (main queue).
    void SetWarningHook(std::function<void(const std::string&)> hook) {
        m_warning = std::move(hook);
    }

    // With fncode::kStopRequest a request stops its function if it runs and does nothing
    // else (silence: sends its stop); without, it toggles.
    void ProcessFunction(uint64_t code, const uint32_t* addresses, int count, uint32_t extra);
    // Stops whatever runs (network stop, last member gone).
    void StopAll();
    // Stops the function of code `code` when it is the one running.
    void StopIfRunning(uint32_t code);

    void OnSilence();
    void OnFileCast();
    void OnFileCollect();
    void OnWhiteBoard();
    void OnScreenBroadcast();
    void OnMonitor(uint32_t firstAddress);
    void OnStudentDemo(uint32_t studentAddress);
    // A member logged in: monitoring that watches the whole class takes it into its turn.
    void MemberLoggedIn(uint32_t address);
    // The demonstrating student's program logged in again: its screen is received anew and it
    // is asked to share it again. Nothing when `address` demonstrates nothing.
    void DemoSourceBack(uint32_t address);

    int StartScreenBroadcastLocal(const BroadcastParams& params);
    void StopScreenBroadcastLocal();
    int StartBroadcastPassive(std::span<const uint8_t> params, int notify);
    void StopBroadcastPassive(int notify);
    bool PassiveRunning() const { return m_passiveRunning; }

    // Listeners.
    int RegisterCallback(uint32_t mask, ITeacherFrameNotify* listener, uint32_t value);
    void UnRegisterCallback(ITeacherFrameNotify* listener);
    void OnFunctionChanged(int function, uint64_t code, int started);

    // Whiteboard engine's notices: types 1 (start), 2 (stop), 3 (join/leave), 4 (added).
    void WhiteBoardNotify(uint32_t type, const void* a, const void* b);
    struct WhiteboardMembers {  // `b` of type 1
        const uint32_t* addresses = nullptr;
        uint32_t count = 0;
    };

    IFileCastWork* GetFileSender() { return m_fileSender.get(); }

    // Demonstration sound, timer 2's tick, and the monitor controls.
    void JNIJTCOnDemoVoice();
    void JNIJTCEndDemoVoice();
    void OnRefreshTimer();
    void JNIJTCMonitorNext();
    void JNIJTCMonitorPrev();
    void JNIJTCMonitorPlay();
    void JNIJTCSetSwitchSecond(int seconds);
    uint32_t JNIJTCGetMonitorMemberIp();
    void JNIJTCOnControl();
    void JNIJTCOnMonitor();
    void JNIJTCOnMouseStatus(int status, int x, int y);
    int JNIJTCGetMemberCount();

    // IMonitorJNIBinderSendCallback (main queue).
    void SendCommandCallback(std::span<const uint32_t> addresses,
                             std::span<const uint8_t> command) override;
    void SendReliableCommandCallback(std::span<const uint32_t> addresses,
                                     std::span<const uint8_t> command) override;
    int StartBroadcastPassiveCallback(std::span<const uint8_t> params, int notify) override;
    void StopScreenBroadcastPassiveCallback(int notify) override;
    void StopBroadCastTimeCallback() override;

    // IDesktopRendererCallback (renderer's receiving thread).
    void SetScreenSize(ScreenRect* rect) override;
    void UpdateRect(int length, void* record) override;
    void OnFullFrameReady(ScreenRect* rect) override;
    void UpdateRectH264(int length, void* pixels) override;

private:
    struct Registration {
        uint32_t mask = 0;
        uint32_t value = 0;
    };

    ChannelPlan Plan() const { return {m_state.channel, m_broadcastMode}; }
    // The number alone: a function that is refused on its way never said it started.
    void Start(int32_t function);
    void Started();  // event 37, once the function runs
    void Stop();     // event 38 when 37 was raised (or the function was not begun by Start)
    void RaiseFunction(int id);
    void AutoCleanHandup();
    void StopEverythingToAll();
    // A monitoring or demonstration request found another function running.
    void StopRunningFunction(int32_t requester, uint64_t requesterCode);
    void FullFrameOnMain(const ScreenRect& rect);
    // The demonstration's monitor start, to the demonstrating student alone.
    void AskToShare(const tagMEMBERINFO& student);
    // Says that `function` could not start, naming the port this thread could not bind since
    // the last ownports::ForgetRefused, and its error.
    void Refused(const char* function);
    void RaiseAnyThread(int id, std::span<const uint8_t> payload);

    CommandSender& m_commands;
    MemberList& m_members;
    SessionState& m_state;
    const TeacherCoreSettings& m_settings;
    ISessionServices& m_services;
    IRefreshTimer& m_timer;
    FunctionMachinery m_machinery;
    std::string m_teacherName;
    ICommunicationLayer* m_layer = nullptr;
    CWhiteboardCoreCallback m_whiteboardCallback{*this, m_members};
    bool m_broadcastMode = false;
    bool m_startUntold = false;  // begun by Start, event 37 not raised yet
    std::map<ITeacherFrameNotify*, Registration> m_listeners;
    std::unique_ptr<IFileCastWork> m_fileSender;
    bool m_monitorWholeClass = false;  // the running monitoring watches every member
    bool m_demoHeld = false;           // the demonstrating member is set (its address in the state)
    bool m_passiveRunning = false;
    bool m_passiveFailed = false;  // a passive view's start failed since the flag was cleared
    std::function<void(const std::string&)> m_warning;
    // Changes as a passive view starts or stops: a full frame posted by the view before is
    // not this view's (a monitor step stops one student's view and starts the next at once).
    std::atomic<uint32_t> m_passiveView{0};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // for posted blocks
};
