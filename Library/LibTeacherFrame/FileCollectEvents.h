// The file collection's side of the teacher core: the events it raises while students submit
// files (request, cancel, completion, submitting, current file, progress, an upload cut off),
// published through
// its own event table. It stands where the file-collection work will plug in; the core and
// the media-server requests talk to it only through IFileCollectSink.
// Any thread (NotifyEvent is thread-safe).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Library/LibOcNetworkDataModel/EventNotificationCenter.h"

class IFileCollectSink {
public:
    virtual ~IFileCollectSink() = default;
    virtual void OnMemberRequesting(std::span<const uint8_t> request, const uint8_t* mac) = 0;
    virtual void OnMemberCanceled(std::span<const uint8_t> cancel, const uint8_t* mac) = 0;
    virtual void OnMemberFinished(std::span<const uint8_t> completion, const uint8_t* mac) = 0;
    virtual void OnMemberSubmitting(uint32_t address, const uint8_t* mac) = 0;
    virtual void OnMemberCurrentFile(uint32_t address, const std::string& path,
                                     const uint8_t* mac) = 0;
    virtual void OnProgress(uint32_t address, int32_t percent, const uint8_t* mac) = 0;
    // The member's connection ended in the middle of a file.
    virtual void OnMemberInterrupted(uint32_t address, const uint8_t* mac) = 0;
    // The member deleted a file it had handed in (the path OnMemberCurrentFile named).
    virtual void OnMemberFileDeleted(uint32_t address, const std::string& path,
                                     const uint8_t* mac) = 0;
};

class FileCollectEvents : public EventNotificationCenter, public IFileCollectSink {
public:
    FileCollectEvents();
    void OnMemberRequesting(std::span<const uint8_t> request, const uint8_t* mac) override;
    void OnMemberCanceled(std::span<const uint8_t> cancel, const uint8_t* mac) override;
    void OnMemberFinished(std::span<const uint8_t> completion, const uint8_t* mac) override;
    void OnMemberSubmitting(uint32_t address, const uint8_t* mac) override;
    void OnMemberCurrentFile(uint32_t address, const std::string& path,
                             const uint8_t* mac) override;
    void OnProgress(uint32_t address, int32_t percent, const uint8_t* mac) override;
    void OnMemberInterrupted(uint32_t address, const uint8_t* mac) override;
    void OnMemberFileDeleted(uint32_t address, const std::string& path,
                             const uint8_t* mac) override;
    // The notice that a member's submission arrived: the 64-byte UTF-16 name.
    void SetOnToast(std::span<const unsigned short, 32> name);

private:
    void RecordWithMac(int id, std::span<const uint8_t> record, size_t size, const uint8_t* mac);
    void AddressWithMac(int id, uint32_t address, const uint8_t* mac);
    // The current-file record: address, name units, MAC, the UTF-16 name.
    void AddressWithPath(int id, uint32_t address, const std::string& path, const uint8_t* mac);
};
