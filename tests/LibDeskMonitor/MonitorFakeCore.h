// A stand-in for the teacher core behind the monitor control: records every call of the send
// callback in order, with the bytes it was given, and can hand each command to a listener
// (the simulated students).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Library/LibFrameServices/FunctionServices.h"

struct CoreCall {
    std::string what;  // "send", "reliable", "startPassive", "stopPassive", "stopTimer"
    std::vector<uint32_t> addresses;
    std::vector<uint8_t> bytes;
    int notify = -1;
};

class FakeMonitorCore final : public IMonitorJNIBinderSendCallback {
public:
    void SendCommandCallback(std::span<const uint32_t> addresses,
                             std::span<const uint8_t> command) override {
        Record("send", addresses, command, -1);
    }
    void SendReliableCommandCallback(std::span<const uint32_t> addresses,
                                     std::span<const uint8_t> command) override {
        Record("reliable", addresses, command, -1);
    }
    int StartBroadcastPassiveCallback(std::span<const uint8_t> params, int notify) override {
        Record("startPassive", {}, params, notify);
        return 1;
    }
    void StopScreenBroadcastPassiveCallback(int notify) override {
        Record("stopPassive", {}, {}, notify);
    }
    void StopBroadCastTimeCallback() override { Record("stopTimer", {}, {}, -1); }

    std::vector<CoreCall> Take() { return std::exchange(calls, {}); }
    std::function<void(uint32_t address, std::span<const uint8_t> command)> deliver;
    std::vector<CoreCall> calls;

private:
    void Record(const char* what, std::span<const uint32_t> addresses,
                std::span<const uint8_t> bytes, int notify) {
        calls.push_back(
            {what, {addresses.begin(), addresses.end()}, {bytes.begin(), bytes.end()}, notify});
        if (deliver && !addresses.empty()) {
            for (uint32_t address : addresses) deliver(address, bytes);
        }
    }
};
