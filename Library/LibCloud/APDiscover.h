// APDiscover: the main-thread face of cloud box discovery. The cloud application manager
// owns one, is its delegate, and through it starts and stops discovery, reads and empties
// the box list, hands back probe answers and records logins. Each "CloudApInfoMsg" becomes
// one call of the delegate, by event code. Main thread only.
#pragma once

#include "Library/LibCloud/ApInfo.h"
#include "Library/LibCloud/CloudMulticast.h"

#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// All four operations are optional: the default bodies mean "not implemented".
class CloudMulticastDelegate {
public:
    virtual void onReceiveAPWithTypeDevice(int64_t type, ApInfo* device) {
        (void)type;
        (void)device;
    }
    virtual void onReceiveSMBStatus(const std::string& status) { (void)status; }
    virtual void onReceiveAPChanged() {}
    virtual void onReceiveReqAPInfo(ApInfo* device) { (void)device; }

protected:
    ~CloudMulticastDelegate() = default;
};

class APDiscover : public NSObject {
public:
    APDiscover() = default;
    ~APDiscover() override;

    // A new box list and the group joined; NO when the socket cannot join (the list stays).
    bool joinCloudMulticast();
    // Stops the receive thread, leaves the group, then destroys the box list.
    bool leaveCloudMulticast();

    void clearAPList();
    std::vector<fnd::Ref<ApInfo>> getApList();
    void setBoxInfo(const char* answer);
    void loginSuccessAccountPassword(const std::string& hwid, const std::string& account,
                                     const std::string& password, LoginMemory memory);
    void loginFailedHwid(const std::string& account, const std::string& hwid);

    void OnGetApInfo(NSNotification* notification);

    CloudMulticastDelegate* delegate() const { return m_delegate.get(); }
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = delegate;
    }

    // Tests choose where the account store and its key live; the product uses the Documents
    // folder and the private data folder.
    void setStoreFoldersForTesting(std::string folder, std::string keyFolder) {
        m_folder = std::move(folder);
        m_keyFolder = std::move(keyFolder);
    }

private:
    std::unique_ptr<CloudMulticast> cast;
    fnd::WeakProtocol<CloudMulticastDelegate> m_delegate;
    std::string m_folder;
    std::string m_keyFolder;
};
