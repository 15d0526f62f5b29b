#include "tests/support/SmbdEnvironment.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/NetSandbox.h"

namespace smbtest {

namespace {
SmbdServer* g_server = nullptr;
std::string g_startError;

// Every client home this process made, removed when it exits, whoever made it.
struct ClientHomes {
    std::vector<std::string> made;
    ~ClientHomes() {
        std::error_code ec;
        for (const std::string& home : made) std::filesystem::remove_all(home, ec);
    }
};
ClientHomes g_clientHomes;
}  // namespace

std::string useClientConfigHome() {
    std::error_code ec;
    std::string tmpl =
        (std::filesystem::temp_directory_path(ec) / "classroom-smbhome-XXXXXX").string();
    if (ec || !::mkdtemp(tmpl.data())) return std::string();
    const std::string home = tmpl;
    g_clientHomes.made.push_back(home);
    std::filesystem::create_directories(home + "/.smb");
    std::ofstream(home + "/.smb/smb.conf") << "[global]\n"
                                           << "client min protocol = SMB2\n"
                                           << "client max protocol = SMB3\n";
    ::setenv("HOME", home.c_str(), 1);
    return home;
}

void SmbdEnvironment::SetUp() {
    if (!sandbox::InsidePrivateNetns()) {
        g_startError = "smbd runs only inside the network sandbox: use tools/netns";
        return;
    }
    useClientConfigHome();
    g_server = new SmbdServer();
    if (!g_server->start(&g_startError)) g_startError = "smbd: " + g_startError;
}

void SmbdEnvironment::TearDown() {
    delete g_server;
    g_server = nullptr;
}

SmbdServer& SmbdEnvironment::server() { return *g_server; }
const std::string& SmbdEnvironment::startError() { return g_startError; }

}  // namespace smbtest
