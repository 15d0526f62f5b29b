// A student's side of a file cast on the virtual clock: its real receiver engine saving to a
// folder of its own, what it posts, and the reports it has still to deliver.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Library/LibFileCollect/FileReceiverEngine.h"
#include "tests/LibFileCollect/CastTestSupport.h"

namespace casttest {

struct CastStudent : IFileReceiverWorld {
    CastStudent(uint32_t ip, uint32_t teacher, const std::string& folder) : translator(folder) {
        params.dwLocalIp = ip;
        params.dwControlIp = teacher;
        params.nMode = 1;
        params.pPathTranslator = &translator;
        engine = std::make_unique<CFileReceiverEngine>(*this, params);
    }
    void SendReport(std::span<const uint8_t> report) override {
        reports.emplace_back(report.begin(), report.end());
    }
    void Post(uint32_t code, unsigned long argument) override {
        sink.PostMessage(0, 0, code, argument);
    }

    FixedFolder translator;
    CASTPROPARAMS params;
    RecordingSink sink;
    std::deque<std::vector<uint8_t>> reports;
    std::unique_ptr<CFileReceiverEngine> engine;
};

}  // namespace casttest
