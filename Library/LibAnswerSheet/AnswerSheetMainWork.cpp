#include "Library/LibAnswerSheet/AnswerSheetMainWork.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "Library/LibAnswerSheet/FileInsideFolder.h"
#include "Library/LibAnswerSheet/StudentStartParams.h"
#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibComm/Log.h"
#include "Library/LibFileCollect/FileCastBlocks.h"
#include "Library/LibFileCollect/FileReceiver.h"
#include "Library/LibOcNetworkDataModel/EventTables.h"

namespace {

std::string CastFolder() {
    return CHelpFunction::GetDocumentsFolder() + AnswerSheetMainWork::kCastFolder;
}

}  // namespace

AnswerSheetMainWork::AnswerSheetMainWork()
    : EventNotificationCenter(kAnswerSheetEvents.data(),
                              static_cast<int>(kAnswerSheetEvents.size())) {}

AnswerSheetMainWork::~AnswerSheetMainWork() {
    // The receiver reports to this object from its thread: it must be gone first.
    if (m_joinedResultCast && g_pFileReceiver != nullptr) {
        delete g_pFileReceiver;
        g_pFileReceiver = nullptr;
    }
}

void AnswerSheetMainWork::SetAnswerTransaction(RefPtr<CAnswerSheetClientTransaction> transaction) {
    m_answerTransaction = std::move(transaction);
}

std::string AnswerSheetMainWork::ResultFilePath() {
    return CHelpFunction::GetDocumentsFolder() + kResultFile;
}

std::string AnswerSheetMainWork::QuizPaperFilePath() {
    return CHelpFunction::GetDocumentsFolder() + kQuizPaperFile;
}

int AnswerSheetMainWork::JNIJTCSubmit() {
    if (!m_answerTransaction) return 0;
    m_answerTransaction->SetWorkingQuestion(0);
    m_answerTransaction->Submit();
    return 0;  // the transaction reports the outcome through its event
}

void AnswerSheetMainWork::JNIJTCStartPaper() {
    if (m_answerTransaction) m_answerTransaction->StartPaper();
}

void AnswerSheetMainWork::JNIJTCRefusePaper() {
    if (m_answerTransaction) m_answerTransaction->AnnouncePaperRefused();
}

int AnswerSheetMainWork::JNIJTCSetAnswer(unsigned int question, unsigned int length, void* data) {
    if (!m_answerTransaction) return 0;
    m_answerTransaction->SetAnswer(question, length, static_cast<const uint8_t*>(data));
    return 0;
}

void AnswerSheetMainWork::JNIJTCGetTestGuidByte(_GUID* out) const {
    if (out != nullptr) *out = m_testId;
}

void AnswerSheetMainWork::JNIJTCRecvResult() {
    if (m_resultCast.dwResultAnnounced == 0) return;
    m_wResultPhase = 1;
    m_bResultFlag = false;
    m_testId = m_resultCast.guidResultTest;

    // The previous receiver goes first, so nothing it still writes or reports can pass for
    // this result; then a fresh folder, since the receiver skips names that already exist.
    delete g_pFileReceiver;
    g_pFileReceiver = nullptr;
    const std::string folder = CastFolder();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    {
        std::lock_guard<std::mutex> hold(m_castLock);
        m_resultHandled = false;
    }

    CASTPROPARAMS params;
    params.nMode = 0;
    params.dwControlIp = m_resultCast.dwControlIp;
    params.wControlPort = m_resultCast.wControlPort;
    params.dwDataIp = m_resultCast.dwDataIp;
    params.wDataPort = m_resultCast.wDataPort;
    params.nBitRate = m_resultCast.wTransferA;
    params.nPacketSize = m_resultCast.wTransferB;
    params.nWindowSeconds = kResultWindowSeconds;
    params.nGroupSize = kResultGroupSize;
    params.nBlocksInFlight = kResultBlocksInFlight;
    params.dwLocalIp = g_params.dwLocalIp;
    params.fRedundancy = 0;
    params.pSinkContext = reinterpret_cast<unsigned long>(this);
    params.nMessageId = ASEV_RESULT_ARRIVED;
    params.pEventSink = this;
    params.pPathTranslator = this;
    // A failed join leaves the result view waiting for the next notification.
    if (JoinCastSessionPro(&params) == 1) m_joinedResultCast = true;
}

void AnswerSheetMainWork::PostMessage(unsigned long, uint32_t, uint32_t code,
                                      unsigned long argument) {
    if (code != CAST_ITEM_RESULT) return;
    const auto* record = reinterpret_cast<const uint8_t*>(argument);
    OnItemResult(record);
    delete[] record;
}

void AnswerSheetMainWork::TranslateFilePath(const char*, char* output) {
    std::snprintf(output, IFilePathTranslator::kOutputBytes, "%s", CastFolder().c_str());
}

void AnswerSheetMainWork::OnItemResult(const uint8_t* record) {
    // One thread reports items, so nothing can store between this check and the flag below.
    {
        std::lock_guard<std::mutex> hold(m_castLock);
        if (m_resultHandled) return;  // the result is stored; later items are noise
    }
    tagCASTITEMRESULT result;
    const std::string folder = CastFolder();
    std::optional<std::string> file;
    if (record != nullptr &&
        ReadItemResult(std::span<const uint8_t>(record, filecast::kItemResultSize), result) &&
        result.dwResult == 0 && result.dwAttributes == filecast::kAttrFile) {
        file = ResolveFileInsideFolder(result.szPath, folder);
    }
    const bool stored =
        file.has_value() && std::rename(file->c_str(), ResultFilePath().c_str()) == 0;
    if (stored) {
        std::lock_guard<std::mutex> hold(m_castLock);
        m_resultHandled = true;
    } else {
        // A failed item or a folder does not end the wait: the result file may come next.
        ORV_LOG(2, 10, "answer sheet: a result cast item brought no usable file");
    }
    // The receiver makes the folder again for the next item it writes.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    RaiseResultArrived(stored);
}

void AnswerSheetMainWork::RaiseResultArrived(bool stored) {
    const uint8_t success = stored ? 1 : 0;
    NotifyEvent(ASEV_RESULT_ARRIVED, 1, &success);
}
