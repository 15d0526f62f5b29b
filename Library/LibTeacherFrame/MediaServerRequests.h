// MediaServerRequests: the teacher's answers to the students' media-server requests. Maps
// "FILESUBMIT" uploads, folders and deletes into a folder of the member's own inside the
// received-files folder (received/<class>/<folder>/<date>/<member>/<file>), and only for a
// member that connects from its own address and has an accepted submission while the file
// collection runs; everything else is left unmapped, which the server refuses. Serves each
// member's application and web policy files, keeps the running-upload list (connection name ->
// task) and turns upload progress and interruptions into file-collection events; removes the
// partial files an interrupted upload left once its submission ends without a resume, and
// every partial no running upload holds when the collection ends and when a server starts.
// Owned by the teacher core. OnRequest, OnConnectionEnded and the progress callbacks run on the
// media server's thread; the submission answers on the network thread; the member directory
// is set, the collection's end heard and the upload list read on the main thread; all are
// guarded by m_lock.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Library/LibBaseTrans/FileSubmissionTransaction.h"
#include "Library/LibFrameServices/FunctionServices.h"
#include "Library/LibMiniMediaClient/MiniMediaServer.h"
#include "Library/LibTeacherFrame/FileCollectEvents.h"

class MediaServerRequests : public IMiniMediaServerCallback,
                            public ITransmitProgressCallback,
                            public ISubmitAnswerListener,
                            public ITeacherFrameNotify {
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
    // Main thread, outside the server's callbacks.
    void SetServer(IMiniMediaServer* server);

    int OnRequest(MM_REQUEST request, void* record) override;
    void OnDisconnect(const char* name) override;
    // Removes the name only while it still belongs to that connection: neither the end of a
    // connection it was taken from nor of one that was never entered drops the member's.
    void OnConnectionEnded(const char* name, long task) override;
    // The member's own connection took back a file it handed in: its list drops it.
    void OnStoredFileDeleted(const char* name, uint32_t peerAddress,
                             const std::string& path) override;
    void OnDataTransmited(uint64_t done, uint64_t total, void* context) override;
    void OnFileStored(const std::string& path, void* context) override;
    void OnUploadInterrupted(const std::string& partialPath, void* context) override;

    // A member may write from its acceptance until its submission ends or the collection stops.
    void OnSubmitAccepted(uint32_t studentAddress) override;
    void OnSubmitEnded(uint32_t studentAddress) override;
    void OnFunctionChanged(int function, uint64_t code, int started) override;

    std::string GetSubmitPath() const;
    // Any thread.
    bool IsMemberSubmitting(const uint8_t* mac) const;
    size_t GetSubmittingListSize() const;
    static std::string MacText(const uint8_t* mac);
    // The hardware address a connection name starts with, its hex digits in either case.
    static std::optional<std::array<uint8_t, 6>> MacOfName(const std::string& name);

private:
    // The mapped local path of a "FILESUBMIT" path in the member's folder and its confining
    // root; false to refuse.
    bool MapSubmitPath(const std::string& path, const MemberEntry& member, bool makeDir,
                       std::string& local, std::string& root) const;
    const MemberEntry* FindByName(const std::string& name) const;  // under m_lock
    // The member a connection may write for: named by it, from its address, accepted.
    const MemberEntry* Writer(const char* name, uint32_t peerAddress) const;  // under m_lock
    // Takes the partials kept for these members (all when null) out of the list.
    std::vector<std::string> TakeKeptPartials(const uint32_t* address);  // under m_lock

    IFileCollectSink& m_collect;
    mutable std::mutex m_lock;
    std::map<std::string, long> m_uploads;  // running uploads by connection name
    std::vector<MemberEntry> m_members;
    std::set<uint32_t> m_accepted;  // members' addresses with an accepted submission
    // Partials of interrupted uploads by member address, removed when the submission ends.
    std::map<uint32_t, std::vector<std::string>> m_keptPartials;
    std::string m_sessionDate, m_receivedFolder, m_className, m_appFolder, m_webFolder;
    bool m_saveInClassFolder = true;
    IMiniMediaServer* m_server = nullptr;
    // Progress contexts handed to the server: stable copies of the member entries.
    std::map<std::string, std::unique_ptr<MemberEntry>> m_progressContexts;
};
