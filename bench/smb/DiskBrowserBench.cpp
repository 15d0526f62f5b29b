#include "bench/smb/DiskBrowserBench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Library/LibCloud/DataCenter.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Core/UIScreen.h"

namespace smbbench {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

smbtest::SmbdLayout diskLayout() {
    return smbtest::SmbdLayout{.users = {{kDiskAccount, kDiskPassword}}, .diskShare = "disk1"};
}

bool startDiskServer(smbtest::SmbdServer& server) {
    std::string why;
    if (!server.start(&why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    std::filesystem::permissions(server.diskFolder(), std::filesystem::perms::all);
    return true;
}

std::string useDiskDocumentsAndAuthFile(const smbtest::SmbdServer& server) {
    fnd::AppPaths::useTestRoot(server.root() + "/documents");
    const std::string authFile = server.root() + "/auth";
    std::ofstream(authFile) << "username = " << kDiskAccount << "\npassword = " << kDiskPassword
                            << "\n";
    return authFile;
}

int smbclient(const std::string& host, uint16_t port, const std::string& authFile,
              const std::string& cmd) {
    const std::string line = "smbclient //" + host + "/disk1 -p " + std::to_string(port) + " -A " +
                             authFile + " -m SMB3 -c '" + cmd + "' >/dev/null 2>&1";
    return std::system(line.c_str());
}

DiskBrowserWindow::DiskBrowserWindow(const std::string& address) {
    DataCenter& session = DataCenter::sharedInstance();
    session.setRole(std::string("teacher"));
    session.setAccountNamePassword(std::string(kDiskAccount), std::string(kDiskPassword));
    session.setSambaServerIP(address);
    session.setCloudDiskPath(std::string("disk1"));
    session.setCloudDiskAccessStatus(1);
    window = fnd::make<UIWindow>();
    window->initWithFrame(UIScreen::mainScreen()->bounds());
    root = fnd::make<UIViewController>();
    root->init();
    uik::setRootViewController(window.get(), root.get());
    window->makeKeyAndVisible();
    browser = fnd::make<SMBFileBrowseMainView>();
    browser->init();
    browser->setRootVC(root.get());
    browser->setFrame(root->view()->bounds());
    root->view()->addSubview(browser.get());
}

DiskBrowserWindow::~DiskBrowserWindow() {
    root->view()->removeFromSuperview();
    browser = nullptr;
    fnd::MainLoop::runUntilIdle();
}

}  // namespace smbbench
