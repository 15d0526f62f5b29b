#include "Library/LibAnswerSheet/SurveyMainWork.h"

#include <array>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibOcNetworkDataModel/EventTables.h"

SurveyMainWork* g_pSurveyMainWork = nullptr;

SurveyMainWork::SurveyMainWork(ISurveySendCallback* sendCallback)
    : EventNotificationCenter(kSurveyEvents.data(), static_cast<int>(kSurveyEvents.size())),
      m_pSendCallback(sendCallback) {}

SurveyMainWork* SurveyMainWork::GetSurveyMainWorkInstance() { return g_pSurveyMainWork; }

void SurveyMainWork::StartSurvey(const _GUID& surveyId, uint32_t timeLimitSeconds, bool vote) {
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_dwTimeLimit = timeLimitSeconds;
        m_bVote = vote ? 1 : 0;
    }
    m_surveyId = surveyId;
    m_nState.store(SURVEY_STATE_ANSWERING);
}

uint32_t SurveyMainWork::JNIJTCGetDuration() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_dwTimeLimit;
}

int32_t SurveyMainWork::JNIJTCIsVote() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_bVote;
}

void SurveyMainWork::JNIJTCSendAnswer(int32_t answer) {
    if (m_nState.load() != SURVEY_STATE_ANSWERING || m_pSendCallback == nullptr) return;
    std::array<uint8_t, tagSURVEYANSWER::kSize> record{};
    CByteWriter out(record);
    out.WriteU32(static_cast<uint32_t>(tagSURVEYANSWER::kKind));
    out.WriteBytes(m_surveyId.bytes.data(), m_surveyId.bytes.size());
    out.WriteU32(static_cast<uint32_t>(answer));
    if (!m_pSendCallback->SendDataCallback(record.data(), tagSURVEYANSWER::kSize)) return;
    int32_t expected = SURVEY_STATE_ANSWERING;
    if (!m_nState.compare_exchange_strong(expected, SURVEY_STATE_ANSWERED)) return;
    std::array<uint8_t, 4> state{};
    CByteWriter stateOut(state);
    stateOut.WriteU32(static_cast<uint32_t>(SURVEY_STATE_ANSWERED));
    m_pSendCallback->NotifyStateCallback(state.data(), static_cast<uint32_t>(state.size()));
}
