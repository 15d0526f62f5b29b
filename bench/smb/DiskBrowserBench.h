// What the disk browser's benchmarks share: a throwaway smbd with one account and a share
// "disk1" open to it, smbclient against that share, and the browser on it shown offscreen as
// the teacher's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "View/Cloud/SMBFileBrowseMainView.h"
#include "tests/support/SmbdServer.h"

namespace smbbench {

constexpr const char* kDiskAccount = "t1";
constexpr const char* kDiskPassword = "bench-pw";

// The middle value; 0 for none.
double median(std::vector<double> v);

// The account and its share, for a server to be started by startDiskServer.
smbtest::SmbdLayout diskLayout();
// Starts `server` with its share writable by all; false, the reason on stderr, when it did
// not start.
bool startDiskServer(smbtest::SmbdServer& server);
// The documents root under the server's folder, and smbclient's credentials file there; the
// file's path.
std::string useDiskDocumentsAndAuthFile(const smbtest::SmbdServer& server);
// smbclient running `cmd` on the share at `host`:`port`; its exit status.
int smbclient(const std::string& host, uint16_t port, const std::string& authFile,
              const std::string& cmd);

// The browser over the whole screen of a shown window, the teacher's session pointing it at
// the share on `address` ("host:port"); its listing not yet waited for.
struct DiskBrowserWindow {
    explicit DiskBrowserWindow(const std::string& address);
    ~DiskBrowserWindow();  // the browser taken down and its last work run
    DiskBrowserWindow(const DiskBrowserWindow&) = delete;
    DiskBrowserWindow& operator=(const DiskBrowserWindow&) = delete;

    fnd::Ref<UIWindow> window;
    fnd::Ref<UIViewController> root;
    fnd::Ref<SMBFileBrowseMainView> browser;
};

}  // namespace smbbench
