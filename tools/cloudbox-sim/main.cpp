// cloudbox-sim: simulated cloud boxes for demos. Run it inside the private network namespace
// (tools/netns); each box gets a sandbox host of its own and announces itself every interval.
//
//   tools/netns build/tools/cloudbox-sim/cloudbox-sim [--boxes N] [--interval-ms M] [--seconds S]
//
// Commands on standard input, one a line (boxes are numbered from 1):
//   set <box> <hwid|hostname|description|mode|net_mgnt|smb_mgnt|samba_state> <value>
//   silent <box>    speak <box>    list    quit
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/cloudbox-sim/CloudBoxHttp.h"
#include "tools/cloudbox-sim/CloudBoxSim.h"
#include "tools/sandbox/Sandbox.h"

namespace {

struct Options {
    int boxes = 1;
    int intervalMs = 1000;
    int seconds = 600;  // a demo ends by itself
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--boxes") == 0) options.boxes = value;
        if (std::strcmp(argv[i], "--interval-ms") == 0) options.intervalMs = value;
        if (std::strcmp(argv[i], "--seconds") == 0) options.seconds = value;
    }
    if (options.boxes < 1 || options.boxes > 50) options.boxes = 1;
    if (options.intervalMs < 10) options.intervalMs = 1000;
    return options;
}

bool SetField(CloudBoxState& box, const std::string& field, const std::string& value) {
    std::string* target = field == "hwid"          ? &box.hwid
                          : field == "hostname"    ? &box.hostname
                          : field == "description" ? &box.description
                          : field == "mode"        ? &box.mode
                          : field == "net_mgnt"    ? &box.netMgnt
                          : field == "smb_mgnt"    ? &box.smbMgnt
                          : field == "samba_state" ? &box.sambaState
                                                   : nullptr;
    if (target == nullptr) return false;
    *target = value;
    return true;
}

// One command line; false on "quit".
bool RunCommand(const std::string& line, std::vector<std::unique_ptr<CloudBoxAnnouncer>>& boxes) {
    std::istringstream words(line);
    std::string verb, field, value;
    size_t number = 0;
    words >> verb;
    if (verb == "quit") return false;
    if (verb == "list") {
        for (size_t i = 0; i < boxes.size(); ++i) {
            std::printf("%zu %s %s\n", i + 1, boxes[i]->IsSilent() ? "silent" : "speaking",
                        BuildAnnouncementJson(boxes[i]->State()).c_str());
        }
        return true;
    }
    if (!(words >> number) || number < 1 || number > boxes.size()) {
        std::printf("? %s\n", line.c_str());
        return true;
    }
    CloudBoxAnnouncer& box = *boxes[number - 1];
    if (verb == "silent" || verb == "speak") {
        box.SetSilent(verb == "silent");
    } else if (verb == "set" && words >> field && std::getline(words >> std::ws, value)) {
        CloudBoxState state = box.State();
        if (SetField(state, field, value)) box.SetState(state);
    } else {
        std::printf("? %s\n", line.c_str());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (!sandbox::InsidePrivateNetns()) {
        std::fprintf(stderr, "cloudbox-sim: run it inside tools/netns\n");
        return 2;
    }
    sandbox::SandboxNetwork network;
    std::vector<std::unique_ptr<CloudBoxAnnouncer>> boxes;
    std::vector<std::unique_ptr<CloudBoxHttp>> servers;  // each box's HTTP interface
    for (int i = 0; i < options.boxes; ++i) {
        const sandbox::SandboxHost& host = network.AddHost();
        char mac[32];
        std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", host.mac[0], host.mac[1],
                      host.mac[2], host.mac[3], host.mac[4], host.mac[5]);
        CloudBoxState state;
        state.hwid = "SIMBOX" + std::to_string(i + 1);
        state.hostname = "cloudbox-" + std::to_string(i + 1);
        state.description = "simulated box " + std::to_string(i + 1);
        state.ipList = {host.address + ":255.255.255.0"};
        state.macList = {mac};
        auto box = std::make_unique<CloudBoxAnnouncer>(state);
        sandbox::ScopedHostNetns inside(host);
        if (!box->Open()) {
            std::fprintf(stderr, "cloudbox-sim: cannot open box %d's socket\n", i + 1);
            return 1;
        }
        CloudBoxHttpState http;
        http.box = state;
        http.accounts["teacher"] = {"teacher", "teacher"};  // demo login: teacher / teacher
        auto server = std::make_unique<CloudBoxHttp>(http);
        if (!server->Start(host.address, 80)) {
            std::fprintf(stderr, "cloudbox-sim: cannot serve HTTP for box %d\n", i + 1);
            return 1;
        }
        servers.push_back(std::move(server));
        boxes.push_back(std::move(box));
        std::printf("box %d at %s (HTTP on port 80, login teacher/teacher)\n", i + 1,
                    host.address.c_str());
    }
    std::fflush(stdout);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
    bool running = true;
    std::string pending;
    while (running && std::chrono::steady_clock::now() < end) {
        for (auto& box : boxes) box->AnnounceNow();
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, options.intervalMs) > 0) {
            char chunk[512];
            const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0) break;  // end of input
            pending.append(chunk, static_cast<size_t>(got));
            for (size_t newline; running && (newline = pending.find('\n')) != std::string::npos;) {
                running = RunCommand(pending.substr(0, newline), boxes);
                pending.erase(0, newline + 1);
            }
            std::fflush(stdout);
        }
    }
    return 0;
}
