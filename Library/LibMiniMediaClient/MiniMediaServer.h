// The mini media server's interface: the owner creates it with CreateMiniMediaServer, starts
// it on a TCP port and hears about browser requests through IMiniMediaServerCallback.
//
// Paths: the server serves only what its owner maps. For each download, upload, directory
// and delete request the owner's OnRequest must set the record's local path; a request left
// unmapped is refused with the reply's failure result. Uploads, directory requests and deletes
// must also name the mapped folder (local root) and are refused unless the normalised local
// path lies inside it. JoinPeerPath (PathConfinement.h) builds such a path from peer text.
//
// Uploads never write over a file. An upload is written to a partial file beside its mapped
// path and placed on its last block: under the mapped path, or under "name (2).ext" and so on
// when that is taken. An upload is known by its mapped path, announced size and time; a resume
// (offset -1) continues only the partial of that same upload, and any other partial of the
// path is removed. A connection that ends mid-upload keeps its partial for such a resume; a
// cancel (CAOP) removes it, and so does a placing that fails. A name longer than the file
// system takes is refused at the upload's start. A delete removes only a file that its own
// connection stored.
//
// Threads: Startup, Shutdown and Release on the owner's thread; PutChannelPacket and
// GetChannelMaxBufferUsage on any thread; the owner's OnRequest, OnConnectionEnded and progress
// callbacks on the server's thread (OnConnectionEnded also on the owner's thread inside
// Shutdown).
// TerminateTask belongs on the server's thread (from OnRequest); from elsewhere it is handed
// over to that thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Library/LibMiniMediaClient/EngineClock.h"

enum MM_REQUEST {
    MM_UPLOAD_FILE = 2,
    MM_DOWNLOAD_FILE = 3,
    MM_CREATE_DIR = 5,
    MM_DELETE_TREE = 6,
    MM_NAME_CONNECTION = 7,
};

class ITransmitProgressCallback {
public:
    virtual ~ITransmitProgressCallback() = default;
    // Uploads report done == total only once the file is stored, after OnFileStored.
    virtual void OnDataTransmited(uint64_t done, uint64_t total, void* context) = 0;
    // Uploads: the path the file was stored under (the mapped one unless that was taken).
    virtual void OnFileStored(const std::string& /*path*/, void* /*context*/) {}
    // Uploads: the connection ended before the last block; the partial file is kept.
    virtual void OnUploadInterrupted(const std::string& /*partialPath*/, void* /*context*/) {}
};

// Records handed to OnRequest; pointers are valid only during the call. Strings are UTF-8.
struct MM_UPLOAD_RECORD {
    const char* connectionName = nullptr;  // the NAMC name, or null
    uint32_t peerAddress = 0;              // the connection's IPv4 address, network order
    const char* path = nullptr;            // as the peer sent it
    uint32_t attributes = 0;
    uint64_t size = 0;
    uint64_t time = 0;
    int64_t offset = 0;
    std::string localPath;  // owner: the file to write
    std::string localRoot;  // owner: the mapped folder the file must lie in
    ITransmitProgressCallback* progress = nullptr;
    void* progressContext = nullptr;
};

struct MM_DOWNLOAD_RECORD {
    const char* connectionName = nullptr;
    const char* path = nullptr;
    std::string localPath;  // owner: the file to serve
    std::string localRoot;  // owner, optional: a folder the file must lie in
    ITransmitProgressCallback* progress = nullptr;
    void* progressContext = nullptr;
};

struct MM_PATH_RECORD {  // MM_CREATE_DIR and MM_DELETE_TREE
    const char* connectionName = nullptr;
    uint32_t peerAddress = 0;
    const char* path = nullptr;
    std::string localPath;
    std::string localRoot;
};

struct MM_NAME_RECORD {
    const char* name = nullptr;
    long task = 0;  // the connection, as TerminateTask takes it
    uint32_t peerAddress = 0;
};

class IMiniMediaServerCallback {
public:
    virtual ~IMiniMediaServerCallback() = default;
    virtual int OnRequest(MM_REQUEST request, void* record) = 0;  // result ignored
    virtual void OnDisconnect(const char* name) = 0;
    // A named connection ended, with its task as MM_NAME_RECORD gave it: an owner that keeps
    // connections by name tells the one ending from one that has taken its name since.
    virtual void OnConnectionEnded(const char* name, long /*task*/) { OnDisconnect(name); }
    // A connection deleted a file it had stored (the path OnFileStored gave); server's thread.
    virtual void OnStoredFileDeleted(const char* /*name*/, uint32_t /*peerAddress*/,
                                     const std::string& /*path*/) {}
};

struct MiniMediaServerOptions {
    int keepAliveMs = 30000;        // a connection silent this long is detached
    int channelPollMs = 100;        // an idle channel connection looks for packets this often
    IEngineClock* clock = nullptr;  // null: the steady clock
};

// What the server holds and what it has dropped, by reason.
struct MiniMediaServerStats {
    uint64_t connections = 0;         // attached connections
    uint64_t channelConnections = 0;  // of those, the ones whose channels are open
    uint64_t refusedRequests = 0;     // not accepted by the connection's role, or malformed
    uint64_t oversizedRequests = 0;   // could never fit the 131072-byte request buffer
};

class IMiniMediaServer {
public:
    static constexpr uint16_t kDefaultPort = 4806;

    // ip is not used: any address. False leaves the failed step's errno (EMFILE when
    // descriptors ran out, EADDRINUSE when another server holds the port).
    virtual bool Startup(uint32_t ip, uint16_t port) = 0;
    virtual bool Shutdown() = 0;
    virtual void Release() = 0;
    virtual bool TerminateTask(long task) = 0;
    // 0 stored, 4 out of memory (or more than 1500 bytes), 5 no connection holds the channel.
    virtual uint32_t PutChannelPacket(uint32_t channel, const void* data, uint32_t length) = 0;
    virtual float GetChannelMaxBufferUsage() = 0;
    virtual uint16_t GetListenPort() = 0;  // the bound port (useful after Startup with port 0)
    // Gathered on the server's thread after everything due by now has run; any thread.
    virtual MiniMediaServerStats GetStats() = 0;
    // Removes the partial files below `folder` that no running upload holds; runs on the
    // server's thread and waits for it, so never call it holding a lock the callbacks take.
    virtual void RemoveLeftPartials(const std::string& /*folder*/) {}

protected:
    virtual ~IMiniMediaServer() = default;
};

IMiniMediaServer* CreateMiniMediaServer(IMiniMediaServerCallback* callback,
                                        const MiniMediaServerOptions& options = {});

// Ends an object made by a Create* factory with its Release.
struct ReleaseDeleter {
    template <class T>
    void operator()(T* object) const {
        if (object != nullptr) object->Release();
    }
};
using MiniMediaServerPtr = std::unique_ptr<IMiniMediaServer, ReleaseDeleter>;
