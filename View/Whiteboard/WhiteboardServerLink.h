// WhiteboardServerLink: the whiteboard server as the teacher's whiteboard screen drives it:
// the class modes, the teacher's packets and commands, and the session's state. The console
// serves it from the process's server (MainWorkWhiteboardLink); tests put a recording
// stand-in in its place. Owned by the teacher whiteboard view; main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class WhiteboardServerLink {
public:
    using Addresses = std::vector<uint32_t>;
    virtual ~WhiteboardServerLink() = default;

    // Nonzero when the session started.
    virtual int StartWhiteBoard(const Addresses& addresses) = 0;
    virtual void StopWhiteBoard() = 0;
    virtual void SetStusCodraw(const Addresses& addresses, bool codraw) = 0;
    virtual void StopCodraw() = 0;
    virtual void StartFreeDraw() = 0;
    virtual void StopFreeDraw() = 0;
    virtual void SetStuDetail(uint32_t address, bool open) = 0;
    virtual void StartDemo(uint32_t address) = 0;
    virtual void StopDemo(uint32_t address) = 0;
    virtual void StartComment(uint32_t address) = 0;
    virtual void StopComment(uint32_t address) = 0;
    // Nonzero when the student was taken into the running session.
    virtual int AddMember(uint32_t address) = 0;
    virtual void SendWhiteBoardData(std::span<const uint8_t> packet) = 0;
    // Acknowledged, to every student of the session.
    virtual void SendReliableCommand(std::span<const uint8_t> command) = 0;
    virtual void ResetPacketNo() = 0;
    // The session's state; none while the server has no whiteboard transaction.
    virtual std::optional<uint32_t> sessionState() = 0;
};

// Serves the link from WBServerMainWork::GetWbServerMainWorkInstance at every call; without a
// server nothing happens and nothing starts.
class MainWorkWhiteboardLink final : public WhiteboardServerLink {
public:
    int StartWhiteBoard(const Addresses& addresses) override;
    void StopWhiteBoard() override;
    void SetStusCodraw(const Addresses& addresses, bool codraw) override;
    void StopCodraw() override;
    void StartFreeDraw() override;
    void StopFreeDraw() override;
    void SetStuDetail(uint32_t address, bool open) override;
    void StartDemo(uint32_t address) override;
    void StopDemo(uint32_t address) override;
    void StartComment(uint32_t address) override;
    void StopComment(uint32_t address) override;
    int AddMember(uint32_t address) override;
    void SendWhiteBoardData(std::span<const uint8_t> packet) override;
    void SendReliableCommand(std::span<const uint8_t> command) override;
    void ResetPacketNo() override;
    std::optional<uint32_t> sessionState() override;
};
