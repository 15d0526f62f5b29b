#include "tools/student-sim/FileCastModule.h"

#include <algorithm>
#include <cstdio>

#include "tools/student-sim/FunctionCommand.h"

CFileCastModule::CFileCastModule(const sandbox::SandboxHost& host, std::string saveFolder,
                                 uint32_t mode)
    : m_host(host), m_saveFolder(std::move(saveFolder)), m_mode(mode) {}

CFileCastModule::~CFileCastModule() { Leave(); }

bool CFileCastModule::OnCommand(std::span<const uint8_t> command) {
    const auto head = FunctionCommand::Read(command);
    if (!head) return false;
    if (head->word == kStopWord || head->word == FunctionCommand::kStopEverythingWord) {
        Leave();
        return true;
    }
    // The length counts one trailing byte after the record.
    if (head->word != kStartWord || head->record.size() < filecast::kCastGroupBlockSize)
        return false;
    const auto block = head->record.first(filecast::kCastGroupBlockSize);
    tagCASTGROUPBLOCK group;
    if (!ReadCastGroupBlock(block, group)) return false;
    if (std::equal(block.begin(), block.end(), m_joinedBlock.begin(), m_joinedBlock.end()))
        return true;
    if (!Join(group)) return false;
    m_joinedBlock.assign(block.begin(), block.end());
    return true;
}

bool CFileCastModule::Join(const tagCASTGROUPBLOCK& group) {
    CASTPROPARAMS params;
    ApplyCastGroupBlock(params, group);
    params.nMode = m_mode;
    params.dwLocalIp = m_host.addressNetOrder;
    params.pEventSink = this;
    params.pPathTranslator = this;
    sandbox::ScopedHostNetns inside(m_host);
    return m_receiver.Start(params) == 1;
}

void CFileCastModule::Leave() {
    m_receiver.Stop(true);
    m_joinedBlock.clear();
}

void CFileCastModule::PostMessage(unsigned long, uint32_t, uint32_t code, unsigned long argument) {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (code == CAST_ITEM_RESULT) {
        auto* bytes = reinterpret_cast<uint8_t*>(argument);
        tagCASTITEMRESULT result;
        if (ReadItemResult(std::span<const uint8_t>(bytes, filecast::kItemResultSize), result)) {
            m_results.push_back(result);
        }
        delete[] bytes;
    }
    m_codes.push_back(code);
    m_changed.notify_all();
}

void CFileCastModule::TranslateFilePath(const char*, char* output) {
    snprintf(output, IFilePathTranslator::kOutputBytes, "%s", m_saveFolder.c_str());
}

bool CFileCastModule::WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(m_mutex);
    return m_changed.wait_for(hold, limit, [&] {
        hold.unlock();
        const bool done = pred();
        hold.lock();
        return done;
    });
}

size_t CFileCastModule::Count(uint32_t code) {
    std::lock_guard<std::mutex> hold(m_mutex);
    size_t n = 0;
    for (uint32_t c : m_codes) n += c == code;
    return n;
}

std::vector<tagCASTITEMRESULT> CFileCastModule::Results() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_results;
}
