// CFrameAssembler: joins the chunks a reliable-multicast receiver delivers into whole frames.
// It is the receiver's callback (or is called by the user's own callback) and runs on the
// receiver's thread only; no lock. Made by RMCreateFrameAssembler, ended by Release.
#pragma once

#include <cstdint>
#include <memory>

#include "Library/LibNET/RmInterfaces.h"

class CFrameAssembler final : public IReliableMulticastReceiver::ICallback, public IFrameAssembler {
public:
    CFrameAssembler(std::unique_ptr<uint8_t[]> buffer, uint32_t bufferSize,
                    IFrameAssembler::ICallback* callback, uint32_t context);

    void Release() override { delete this; }
    IReliableMulticastReceiver::ICallback* GetCallback() override { return this; }

    void OnNewSession(uint32_t session, uint32_t context) override;
    void OnPayload(const void* data, uint16_t length, uint32_t context, int first,
                   int last) override;
    void OnPayloadLost(uint16_t group, uint8_t index, uint32_t context) override;

private:
    ~CFrameAssembler() override = default;

    uint32_t m_bufferSize;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_bytes = 0;  // 0: no frame in progress
    IFrameAssembler::ICallback* m_callback;
    uint32_t m_context;
};
