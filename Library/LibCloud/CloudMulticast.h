// CloudMulticast: receives the cloud boxes' announcements on their multicast group and turns
// every box-list event into the notification "CloudApInfoMsg" on the main queue. It owns the
// process's one box list (a class-wide slot), started and stopped by the discovery front.
//
// Threads: Join, Leave and the box-list start and stop run on the main thread. The receive
// thread waits in poll on the socket and a stop pipe; Leave signals the pipe, joins the
// thread and only then closes the socket. OnCTJNotify runs on whichever thread raised the
// event and only copies the data into a main-queue post.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Library/LibCloud/CloudProcess.h"
#include "Library/LibCloud/CloudTypes.h"
#include "Library/LibComm/CriticalSection.h"
#include "Library/LibComm/PipeEvent.h"
#include "Library/LibNET/UdpSocket.h"

inline constexpr const char* kCloudApInfoMsg = "CloudApInfoMsg";

class CloudMulticast final : public ICloudNetwork {
public:
    CloudMulticast() = default;
    ~CloudMulticast();  // leaves, then stops the box list
    CloudMulticast(const CloudMulticast&) = delete;
    CloudMulticast& operator=(const CloudMulticast&) = delete;

    bool JoinMulticastGroup(const char* group, unsigned int port);
    // Stops and joins the receive thread, leaves the group and closes the socket; true when
    // the membership was dropped.
    bool LeaveMulticastGroup();

    // A new box list with its ageing thread; its account store in the Documents folder with
    // the key in the console's private data folder, or in the given folders.
    void StartCloudProcess();
    void StartCloudProcess(const std::string& documentsFolder, const std::string& keyFolder);
    // Stops the ageing thread and destroys the box list; waits for a datagram in hand.
    void StopCloudProcess();
    // The current box list, or nullptr. Main thread.
    static CloudProcess* getProcessObject();

    void OnCTJNotify(TYPE_NOTIFY_UI code, char* data) override;

private:
    void InitialThreadProc();
    void ProcessPacket(const uint8_t* datagram, unsigned int length);

    CUDPSocket m_socket;
    CPipeEvent m_stop;
    std::thread m_thread;
    CCriticalSection m_lock;  // held around each datagram's processing
};
