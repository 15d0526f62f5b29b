// DamagedFileNotice: tells the teacher, in an alert over whatever screen is up, of each of the
// console's files that was found damaged and kept aside (fnd::DamagedFiles): those found
// before the window existed as soon as it is up, each later one as it is found.
// Owned by AppDelegate for the application's life; main thread only.
#pragma once

#include <string>
#include <vector>

#include "Platform/Foundation/DamagedFiles.h"
#include "Platform/Foundation/Notification.h"

class DamagedFileNotice {
public:
    // Starts listening and shows what is already pending on the next turn of the main queue.
    DamagedFileNotice();

    // The alert's text for the files kept aside.
    static std::string Message(const std::vector<fnd::KeptDamagedFile>& files);

private:
    static void ShowPending();

    fnd::ObserverToken m_token;
};
