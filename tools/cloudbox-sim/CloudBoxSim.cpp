#include "tools/cloudbox-sim/CloudBoxSim.h"

#include <arpa/inet.h>
#include <json/json.h>

#include "Library/LibCloud/AnnouncementFormat.h"

std::string BuildAnnouncementJson(const CloudBoxState& box) {
    Json::Value root(Json::objectValue);
    root["hwid"] = box.hwid;
    root["hostname"] = box.hostname;
    root["description"] = box.description;
    root["mode"] = box.mode;
    root["net_mgnt"] = box.netMgnt;
    root["smb_mgnt"] = box.smbMgnt;
    root["samba_state"] = box.sambaState;
    root["ip_list"] = Json::Value(Json::arrayValue);
    for (const std::string& address : box.ipList) root["ip_list"].append(address);
    root["mac_list"] = Json::Value(Json::arrayValue);
    for (const std::string& mac : box.macList) root["mac_list"].append(mac);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, root);
}

bool CloudBoxAnnouncer::Open() {
    std::lock_guard<std::mutex> guard(m_lock);
    const CIPAddress any(CIpAddress::FromHostPort(INADDR_ANY, 0));
    return m_socket.Create(any, any);
}

std::vector<uint8_t> BoxAnnouncementDatagram(const std::string& json) {
    constexpr uint32_t kMagic = 0x1A2B3C4D;  // the box protocol's envelope magic
    std::vector<uint8_t> out;
    const auto word = [&out](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(v >> shift));
    };
    word(kMagic);
    word(static_cast<uint32_t>(json.size()));
    out.insert(out.end(), json.begin(), json.end());
    return out;
}

bool CloudBoxAnnouncer::SendRaw(const std::vector<uint8_t>& datagram) {
    const CIPAddress group(CIpAddress::FromHostPort(inet_addr(cloud::kAnnounceGroup),
                                                    static_cast<uint16_t>(cloud::kAnnouncePort)));
    std::lock_guard<std::mutex> guard(m_lock);
    unsigned sent = 0;
    return m_socket.Send(datagram.data(), static_cast<unsigned>(datagram.size()), sent, group) &&
           sent == datagram.size();
}

bool CloudBoxAnnouncer::AnnounceNow() {
    std::string json;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_silent) return false;
        json = BuildAnnouncementJson(m_state);
    }
    return SendRaw(BoxAnnouncementDatagram(json));
}

CloudBoxState CloudBoxAnnouncer::State() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state;
}

void CloudBoxAnnouncer::SetState(CloudBoxState state) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_state = std::move(state);
}

void CloudBoxAnnouncer::SetSilent(bool silent) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_silent = silent;
}

bool CloudBoxAnnouncer::IsSilent() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_silent;
}
