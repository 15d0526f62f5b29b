// MemberInfo: one student device as the views see it, built from the core's 458-byte member
// record (tagMEMBERINFO). The member list keeps one per member and sets the properties the
// record does not carry (registration, applications, policy, file collection, thumbnail,
// selection); views observe them. Built on the raising thread; afterwards main thread only,
// except that updateMemberThumbnail decodes on a background queue.
#pragma once

#include "Library/LibOcNetworkDataModel/EventDataClass.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Platform/Foundation/Image.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DispatchQueue;

// Byte offsets of tagMEMBERINFO that the views read.
struct MemberRecordLayout {
    static constexpr size_t kSize = 458;
    static constexpr size_t kLoggedIn = 0;
    static constexpr size_t kSignIn = 4;
    static constexpr size_t kState = 12;
    static constexpr size_t kIpAddress = 32;
    static constexpr size_t kLoginName = 36;
    static constexpr size_t kComputerName = 100;
    static constexpr size_t kUserName = 164;
    static constexpr size_t kDefaultName = 228;
    static constexpr size_t kMac = 292;
    static constexpr size_t kGroupName = 298;
    static constexpr size_t kBattery = 370;
    static constexpr size_t kPlatform = 402;
};

class MemberInfo : public EventDataClass {
public:
    // A record shorter than 458 bytes leaves every record-derived property at its default.
    EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size) override;

    const uint8_t* memberBuffer() const {
        return m_memberBuffer.empty() ? nullptr : m_memberBuffer.data();
    }
    size_t memberBufferSize() const { return m_memberBuffer.size(); }
    const uint8_t* macAddress() const { return m_mac.data(); }

    FND_PROPERTY(std::string, loginName, setLoginName, {})
    FND_PROPERTY(std::string, computerName, setComputerName, {})
    FND_PROPERTY(std::string, userName, setUserName, {})
    FND_PROPERTY(std::string, defaultName, setDefaultName, {})
    FND_PROPERTY(std::string, groupName, setGroupName, {})
    FND_PROPERTY(uint32_t, ipAddress, setIpAddress, 0)
    FND_PROPERTY(uint32_t, battery, setBattery, 0)
    FND_PROPERTY(uint32_t, platForm, setPlatForm, 0)
    FND_PROPERTY(bool, bSignIn, setBSignIn, false)
    FND_PROPERTY(bool, bLoggedIn, setBLoggedIn, false)
    // Logged in, but nothing heard from it for a few seconds: what it shows may be stale.
    FND_PROPERTY(bool, bSilent, setBSilent, false)
    FND_PROPERTY(uint64_t, nState, setNState, 0)
    FND_PROPERTY(bool, bRegistered, setBRegistered, false)
    FND_PROPERTY(fnd::Ref<RegisterInfo>, registerInfo, setRegisterInfo, nullptr)
    FND_PROPERTY(fnd::Ref<ApplicationData>, currentApp, setCurrentApp, nullptr)
    FND_PROPERTY(fnd::Value, loginTime, setLoginTime, {})  // an NSDate, or null
    FND_PROPERTY(bool, bSelected, setBSelected, true)
    FND_PROPERTY(uint64_t, ePolicyType, setEPolicyType, 0)
    FND_PROPERTY(std::vector<fnd::Ref<ApplicationData>>, arrApplications, setArrApplications, {})
    FND_PROPERTY(fnd::Ref<UIImage>, thumbImage, setThumbImage, nullptr)
    FND_PROPERTY(uint64_t, eFileCollectType, setEFileCollectType, 0)

    bool hasState(uint64_t mask) const { return (nState() & mask) != 0; }
    // The level of a battery word (percent in its high half); none when the student reported
    // a level beyond 100, which is shown as unknown rather than as a figure.
    static std::optional<uint32_t> batteryPercent(uint32_t battery) {
        const uint32_t percent = battery >> 16;
        if (percent > 100) return std::nullopt;
        return percent;
    }
    std::string loginTimeString() const;

    // Main thread: decodes the thumbnail's JPEG on a background queue, one picture after
    // another in the order they were handed in, and sets the member's thumbImage on the main
    // thread; a JPEG that does not decode changes nothing. shownSize,
    // when given, is the size the wall shows thumbnails at: a larger JPEG is decoded reduced
    // (to a half, quarter or eighth) as long as it still covers that size.
    static void updateMemberThumbnail(MemberInfo* member, MemberThumbnail* thumbnail,
                                      CGSize shownSize = {0, 0});
    // The one thread that decodes every member's thumbnails, in the order they came: a member's
    // older picture never lands after its newer one, and a class's burst of pictures leaves the
    // other cores, the main thread's among them, free. Made on first use; lives until exit.
    static DispatchQueue& thumbnailDecoding();
    // Main thread: sets the image under "UIImage" on the member under "MemberInfo".
    static void updateThumbnail(const fnd::Dictionary& memberAndImage);

private:
    std::vector<uint8_t> m_memberBuffer;
    std::array<uint8_t, 6> m_mac{};
};
