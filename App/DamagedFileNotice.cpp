#include "App/DamagedFileNotice.h"

#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"

DamagedFileNotice::DamagedFileNotice()
    : m_token(NSNotificationCenter::defaultCenter().addObserverForNameObjectQueueUsingBlock(
          fnd::DamagedFiles::kKeptNotification, nullptr, nullptr,
          [](NSNotification*) { ShowPending(); })) {
    DispatchQueue::main().async([] { ShowPending(); });
}

std::string DamagedFileNotice::Message(const std::vector<fnd::KeptDamagedFile>& files) {
    std::string message;
    for (const fnd::KeptDamagedFile& file : files) {
        if (!message.empty()) message += "\n";
        const std::string kept = fnd::lastPathComponent(file.keptPath);
        message += file.found.empty()
                       ? oc::localizedFormat("file_damaged_kept", file.what, kept)
                       : oc::localizedFormat("file_in_the_way_kept", file.what, file.found, kept);
    }
    return message;
}

void DamagedFileNotice::ShowPending() {
    const std::vector<fnd::KeptDamagedFile> files = fnd::DamagedFiles::take();
    if (files.empty()) return;
    EventMessageView::shareInstance()->showMessageTitleWithType(
        Message(files), oc::localizedText("file_damaged_title"), EventMessageAlert);
}
