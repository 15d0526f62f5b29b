// MediaServerRequests: the teacher's answers to the students' media-server requests. Maps
// "FILESUBMIT" uploads into the received-files folder (confined to it), serves each member's
// application and web policy files, keeps the running-upload list (connection name -> task)
// and turns upload progress into file-collection progress events.
// Owned by the teacher core. OnRequest, OnDisconnect and OnDataTransmited run on the media
// server's thread; the member directory is set and the upload list read on the main thread;
// both are guarded by m_lock.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibMiniMediaClient/MiniMediaServer.h"
#include "Library/LibTeacherFrame/FileCollectEvents.h"

class MediaServerRequests : public IMiniMediaServerCallback, public ITransmitProgressCallback {
public:
    // What the server thread may know of one member.
    struct MemberEntry {
        std::array<uint8_t, 6> mac{};
        uint32_t address = 0;
        std::string appPolicyFile;  // empty: the default "Open.dat"
        std::string webPolicyFile;
    };

    explicit MediaServerRequests(IFileCollectSink& collect) : m_collect(collect) {}

    // Main thread: the session date, received-files folder and class folder setting.
    void Configure(std::string sessionDate, std::string receivedFolder, bool saveInClassFolder,
                   std::string className, std::string appPolicyFolder, std::string webPolicyFolder);
    // Main thread: replaces the member directory.
    void SetMembers(std::vector<MemberEntry> members);
    void SetServer(IMiniMediaServer* server);

    int OnRequest(MM_REQUEST request, void* record) override;
    void OnDisconnect(const char* name) override;
    void OnDataTransmited(uint64_t done, uint64_t total, void* context) override;

    std::string GetSubmitPath() const;
    // Any thread.
    bool IsMemberSubmitting(const uint8_t* mac) const;
    size_t GetSubmittingListSize() const;
    static std::string MacText(const uint8_t* mac);
    // The hardware address a connection name starts with, its hex digits in either case.
    static std::optional<std::array<uint8_t, 6>> MacOfName(const std::string& name);

private:
    // The mapped local path of a "FILESUBMIT" path and its confining root; false to refuse.
    bool MapSubmitPath(const std::string& path, bool makeDir, std::string& local,
                       std::string& root) const;
    const MemberEntry* FindByName(const std::string& name) const;  // under m_lock

    IFileCollectSink& m_collect;
    mutable std::mutex m_lock;
    std::map<std::string, long> m_uploads;  // running uploads by connection name
    std::vector<MemberEntry> m_members;
    std::string m_sessionDate, m_receivedFolder, m_className, m_appFolder, m_webFolder;
    bool m_saveInClassFolder = true;
    IMiniMediaServer* m_server = nullptr;
    // Progress contexts handed to the server: stable copies of the member entries.
    std::map<std::string, std::unique_ptr<MemberEntry>> m_progressContexts;
};
