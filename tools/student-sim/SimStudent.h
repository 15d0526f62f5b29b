// SimStudent: one simulated student on its own sandbox host. It runs a communication layer on
// the command channel inside the host's network namespace, with one module per protocol it
// speaks (finder, names, file submission, thumbnails, applications, web sites, whiteboard)
// and the receivers of commands (answering CMRT) and blocks (BKRT/BKCS). What it receives is
// journaled: packets by type in Packets(), its event records by code in Events() (a block's
// event carries the block's bytes after the source and tag words).
//
// Created and destroyed on the test's (or the program's) main thread; its modules' actions
// from any one thread at a time; the network thread and one event-drain thread are its own.
#pragma once

#include <memory>
#include <thread>

#include "Library/LibCommChannel/RefPtr.h"
#include "tools/sandbox/Sandbox.h"
#include "tools/student-sim/FinderModule.h"
#include "tools/student-sim/ListsModule.h"
#include "tools/student-sim/NamesModule.h"
#include "tools/student-sim/ScreenModule.h"
#include "tools/student-sim/SubmitModule.h"
#include "tools/student-sim/ThumbnailModule.h"
#include "tools/student-sim/WhiteboardModule.h"

class SimStudent final : public IEventManagerNotify {
public:
    static constexpr uint16_t kChannelPort = 4705;
    static constexpr const char* kChannelGroup = "224.50.50.42";

    // Starts at once; teacherAddress (network order) may be 0 to learn it from the finder.
    SimStudent(const sandbox::SandboxHost& host, uint32_t teacherAddress);
    ~SimStudent();
    SimStudent(const SimStudent&) = delete;
    SimStudent& operator=(const SimStudent&) = delete;

    bool Started() const { return m_started; }
    uint32_t Address() const { return m_identity.address; }
    const std::array<uint8_t, 6>& Mac() const { return m_identity.mac; }
    uint32_t TeacherAddress() const { return m_identity.teacherAddress.load(); }

    CFinderModule& Finder() { return *m_finder; }
    CNamesModule& Names() { return *m_names; }
    CSubmitModule& Submit() { return *m_submit; }
    CThumbnailModule& Thumbnails() { return *m_thumbnails; }
    CListsModule& Applications() { return *m_applications; }
    CListsModule& WebSites() { return *m_webSites; }
    CWhiteboardModule& Whiteboard() { return *m_whiteboard; }
    CScreenModule& Screen() { return *m_screen; }
    SimJournal& Packets() { return m_packets; }
    SimJournal& Events() { return m_events; }

    void OnEventArrived(void*) override;

private:
    template <typename T>
    T* AddModule(T* module);
    void DrainEvents();

    SimIdentity m_identity;
    SimJournal m_packets;
    SimJournal m_events;
    RefPtr<IEventItemManager> m_eventManager;
    RefPtr<ICommunicationLayer> m_layer;
    bool m_started = false;
    std::vector<RefPtr<CTransactionHandler>> m_modules;
    CFinderModule* m_finder = nullptr;
    CNamesModule* m_names = nullptr;
    CSubmitModule* m_submit = nullptr;
    CThumbnailModule* m_thumbnails = nullptr;
    CListsModule* m_applications = nullptr;
    CListsModule* m_webSites = nullptr;
    CWhiteboardModule* m_whiteboard = nullptr;
    std::unique_ptr<CScreenModule> m_screen;  // the screen viewer, on the same host

    std::mutex m_drainMutex;
    std::condition_variable m_drainWake;
    bool m_eventsWaiting = false;
    bool m_stopping = false;
    std::thread m_drainer;
};
