// DemoBoxes: simulated cloud boxes beside the demo class, each on a sandbox host of its own,
// announcing itself once a second and serving the box's HTTP interface on port 80, so the
// console's cloud button finds boxes to log in to (account "teacher", password "demo").
// Made and stepped on the demo's main thread; the HTTP servers answer on their own threads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/cloudbox-sim/CloudBoxHttp.h"
#include "tools/sandbox/Sandbox.h"

class DemoBoxes {
public:
    static constexpr const char* kAccount = "teacher";
    static constexpr const char* kPassword = "demo";

    // Starts count boxes on new hosts of the network; false when one cannot start.
    bool Start(sandbox::SandboxNetwork& network, size_t count);
    // Announces every box once.
    void Announce();
    void Stop();
    ~DemoBoxes() { Stop(); }

private:
    struct Box {
        std::unique_ptr<CloudBoxAnnouncer> announcer;
        std::unique_ptr<CloudBoxHttp> http;
    };
    std::vector<Box> m_boxes;
};
