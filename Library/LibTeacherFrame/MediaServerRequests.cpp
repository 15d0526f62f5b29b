#include "Library/LibTeacherFrame/MediaServerRequests.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Library/LibComm/Log.h"
#include "Library/LibFrameServices/FunctionRecords.h"
#include "Library/LibMiniMediaClient/PathConfinement.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"

namespace {
constexpr const char* kSubmitPrefix = "FILESUBMIT";
constexpr size_t kSubmitFolderStart = 11;  // after the prefix and one separator
constexpr size_t kPolicyNamePrefix = 12;   // policy connections: 12 characters before the MAC
const char* const kNotUploads[] = {"DESKTOPPICTURE",     "GETAPPPOLICY", "GETWEBPOLICY",
                                   "GETCHATATTACHMENTS", "FILECOLLECT",  "GETCWLIST",
                                   "GETCOURSEWARE"};

bool StartsWith(const char* text, const char* prefix) {
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

std::string CollapseSlashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    std::string out;
    for (char c : path)
        if (!(c == '/' && !out.empty() && out.back() == '/')) out.push_back(c);
    return out;
}
}  // namespace

std::string MediaServerRequests::MacText(const uint8_t* mac) {
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return text;
}

void MediaServerRequests::Configure(std::string sessionDate, std::string receivedFolder,
                                    bool saveInClassFolder, std::string className,
                                    std::string appPolicyFolder, std::string webPolicyFolder) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_sessionDate = std::move(sessionDate);
    m_receivedFolder = std::move(receivedFolder);
    m_saveInClassFolder = saveInClassFolder;
    m_className = std::move(className);
    m_appFolder = std::move(appPolicyFolder);
    m_webFolder = std::move(webPolicyFolder);
}

void MediaServerRequests::SetMembers(std::vector<MemberEntry> members) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_members = std::move(members);
}

void MediaServerRequests::SetServer(IMiniMediaServer* server) {
    std::string received;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_server = server;
        received = m_receivedFolder;
    }
    // A new server holds no upload yet: what a run cut off (a crash too) goes now.
    if (server != nullptr && !received.empty()) server->RemoveLeftPartials(received);
}

std::string MediaServerRequests::GetSubmitPath() const {
    std::string path = m_receivedFolder;
    if (m_saveInClassFolder && !m_className.empty()) {
        if (path.empty() || path.back() != '/') path += '/';
        path += m_className;
    }
    return path;
}

std::optional<std::array<uint8_t, 6>> MediaServerRequests::MacOfName(const std::string& name) {
    // Six two-digit hexadecimal bytes at the front, in either case; the rest is not read.
    std::array<uint8_t, 6> mac{};
    if (name.size() < 2 * mac.size()) return std::nullopt;
    for (size_t i = 0; i < 2 * mac.size(); ++i) {
        const char c = name[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0) return std::nullopt;
        mac[i / 2] = static_cast<uint8_t>(mac[i / 2] << 4 | digit);
    }
    return mac;
}

const MediaServerRequests::MemberEntry* MediaServerRequests::FindByName(
    const std::string& name) const {
    const auto mac = MacOfName(name);
    if (!mac) return nullptr;
    for (const MemberEntry& member : m_members)
        if (member.mac == *mac) return &member;
    return nullptr;
}

const MediaServerRequests::MemberEntry* MediaServerRequests::Writer(const char* name,
                                                                    uint32_t peerAddress) const {
    if (name == nullptr) return nullptr;
    const MemberEntry* member = FindByName(name);
    if (member == nullptr || member->address != peerAddress) return nullptr;
    return m_accepted.count(member->address) ? member : nullptr;
}

bool MediaServerRequests::MapSubmitPath(const std::string& path, const MemberEntry& member,
                                        bool makeDir, std::string& local, std::string& root) const {
    if (path.size() < kSubmitFolderStart) return false;
    const size_t bar = path.find('|', kSubmitFolderStart);
    if (bar == std::string::npos) return false;  // a folder with no file part names no file
    const std::string folder = path.substr(kSubmitFolderStart, bar - kSubmitFolderStart);
    const std::string file = path.substr(bar + 1);
    // A leading dot is the console's own mark for its partial uploads, swept as such.
    const size_t baseStart = file.find_last_of("/\\");
    if (file.compare(baseStart == std::string::npos ? 0 : baseStart + 1, 1, ".") == 0) return false;
    // One folder name: a path there would reach into another member's folder.
    if (folder.empty() || folder == "." || folder == ".." ||
        folder.find_first_of("/\\") != std::string::npos)
        return false;
    root = GetSubmitPath();
    // Each member's work apart: two students' files of the same name never meet.
    const auto dir =
        mmpath::JoinPeerPath(root, folder + "/" + m_sessionDate + "/" + MacText(member.mac.data()));
    if (!dir) return false;
    if (makeDir) MakeDirTree(CollapseSlashes(*dir));
    const auto joined = mmpath::JoinPeerPath(*dir, file);
    if (!joined) return false;
    local = CollapseSlashes(*joined);
    return true;
}

int MediaServerRequests::OnRequest(MM_REQUEST request, void* record) {
    if (record == nullptr) return 0;
    std::lock_guard<std::mutex> hold(m_lock);
    switch (request) {
        case MM_UPLOAD_FILE: {
            auto* upload = static_cast<MM_UPLOAD_RECORD*>(record);
            if (!StartsWith(upload->path, kSubmitPrefix)) break;
            const MemberEntry* member = Writer(upload->connectionName, upload->peerAddress);
            if (member == nullptr ||
                !MapSubmitPath(upload->path, *member, true, upload->localPath, upload->localRoot))
                break;
            auto& context = m_progressContexts[upload->connectionName];
            // Kept for the life of the object: the server may still report on an earlier file.
            if (!context) context = std::make_unique<MemberEntry>(*member);
            upload->progress = this;
            upload->progressContext = context.get();
            m_collect.OnMemberCurrentFile(member->address, upload->localPath, member->mac.data());
            break;
        }
        case MM_CREATE_DIR:
        case MM_DELETE_TREE: {
            auto* dir = static_cast<MM_PATH_RECORD*>(record);
            if (!StartsWith(dir->path, kSubmitPrefix)) break;
            if (const MemberEntry* member = Writer(dir->connectionName, dir->peerAddress))
                MapSubmitPath(dir->path, *member, request == MM_CREATE_DIR, dir->localPath,
                              dir->localRoot);
            break;
        }
        case MM_DOWNLOAD_FILE: {
            auto* download = static_cast<MM_DOWNLOAD_RECORD*>(record);
            download->progress = nullptr;
            download->progressContext = nullptr;
            const bool app = download->path && std::strcmp(download->path, "APPPOLICYFILE") == 0;
            const bool web = download->path && std::strcmp(download->path, "WEBPOLICYFILE") == 0;
            if (!app && !web) break;
            const MemberEntry* member = nullptr;
            if (download->connectionName &&
                std::strlen(download->connectionName) >= kPolicyNamePrefix)
                member = FindByName(download->connectionName + kPolicyNamePrefix);
            std::string file = member ? (app ? member->appPolicyFile : member->webPolicyFile) : "";
            if (file.empty()) file = (app ? m_appFolder : m_webFolder) + "/Open.dat";
            download->localPath = file;
            break;
        }
        case MM_NAME_CONNECTION: {
            auto* named = static_cast<MM_NAME_RECORD*>(record);
            if (named->name == nullptr) break;
            for (const char* word : kNotUploads)
                if (std::strstr(named->name, word) != nullptr) return 0;
            // Only a member from its own address with an accepted submission names an upload:
            // no other connection may end a member's upload by taking its name, and one that
            // may not write is not submitting.
            const MemberEntry* member = Writer(named->name, named->peerAddress);
            if (member == nullptr) break;
            auto earlier = m_uploads.find(named->name);
            if (earlier != m_uploads.end()) {
                if (m_server != nullptr) m_server->TerminateTask(earlier->second);
                m_uploads.erase(earlier);
            }
            m_uploads[named->name] = named->task;
            m_collect.OnMemberSubmitting(member->address, member->mac.data());
            ORV_LOG(2, 9, "OnMemberSubmitting() :size(): %d ,strMac:%s",
                    static_cast<int>(m_uploads.size()), named->name);
            break;
        }
        default:
            ORV_LOG(2, 9, "default down load type:%d", static_cast<int>(request));
            break;
    }
    return 0;
}

void MediaServerRequests::OnDisconnect(const char* name) {
    if (name == nullptr) return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_uploads.erase(name);
}

void MediaServerRequests::OnConnectionEnded(const char* name, long task) {
    if (name == nullptr) return;
    std::lock_guard<std::mutex> hold(m_lock);
    const auto entry = m_uploads.find(name);
    if (entry != m_uploads.end() && entry->second == task) m_uploads.erase(entry);
}

void MediaServerRequests::OnStoredFileDeleted(const char* name, uint32_t peerAddress,
                                              const std::string& path) {
    if (name == nullptr) return;
    MemberEntry member;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const MemberEntry* found = FindByName(name);
        if (found == nullptr || found->address != peerAddress) return;
        member = *found;
    }
    m_collect.OnMemberFileDeleted(member.address, path, member.mac.data());
}

void MediaServerRequests::OnDataTransmited(uint64_t done, uint64_t total, void* context) {
    if (context == nullptr) return;
    const auto* member = static_cast<const MemberEntry*>(context);
    const int32_t percent =
        total == 0 ? 100 : static_cast<int32_t>(static_cast<double>(done) * 100.0 / total);
    m_collect.OnProgress(member->address, percent, member->mac.data());
}

void MediaServerRequests::OnFileStored(const std::string& path, void* context) {
    if (context == nullptr) return;
    const auto* member = static_cast<const MemberEntry*>(context);
    m_collect.OnMemberCurrentFile(member->address, path, member->mac.data());
}

void MediaServerRequests::OnUploadInterrupted(const std::string& partialPath, void* context) {
    if (context == nullptr) return;
    const auto* member = static_cast<const MemberEntry*>(context);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_keptPartials[member->address].push_back(partialPath);
    }
    m_collect.OnMemberInterrupted(member->address, member->mac.data());
}

std::vector<std::string> MediaServerRequests::TakeKeptPartials(const uint32_t* address) {
    std::vector<std::string> taken;
    for (auto entry = m_keptPartials.begin(); entry != m_keptPartials.end();) {
        if (address != nullptr && entry->first != *address) {
            ++entry;
            continue;
        }
        taken.insert(taken.end(), entry->second.begin(), entry->second.end());
        entry = m_keptPartials.erase(entry);
    }
    return taken;
}

void MediaServerRequests::OnSubmitAccepted(uint32_t studentAddress) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_accepted.insert(studentAddress);
}

void MediaServerRequests::OnSubmitEnded(uint32_t studentAddress) {
    std::vector<std::string> partials;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_accepted.erase(studentAddress);
        partials = TakeKeptPartials(&studentAddress);
    }
    // No resume came: what the interrupted uploads left goes.
    for (const std::string& partial : partials) unlink(partial.c_str());
}

void MediaServerRequests::OnFunctionChanged(int function, uint64_t, int started) {
    if (function != kFunctionFileCollect || started != 0) return;
    std::vector<std::string> partials;
    std::string received;
    IMiniMediaServer* server = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_accepted.clear();
        partials = TakeKeptPartials(nullptr);
        received = m_receivedFolder;
        server = m_server;
    }
    for (const std::string& partial : partials) unlink(partial.c_str());
    // Outside the lock: the sweep waits for the server's thread, whose requests take it.
    if (server != nullptr && !received.empty()) server->RemoveLeftPartials(received);
}

bool MediaServerRequests::IsMemberSubmitting(const uint8_t* mac) const {
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto& upload : m_uploads) {
        const auto named = MacOfName(upload.first);
        if (named && std::equal(named->begin(), named->end(), mac)) return true;
    }
    return false;
}

size_t MediaServerRequests::GetSubmittingListSize() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_uploads.size();
}
