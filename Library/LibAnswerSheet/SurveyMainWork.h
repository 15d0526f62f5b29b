// SurveyMainWork: the core half of the student's survey. It knows the running survey's id,
// state, time limit and kind, sends the student's answer to the teacher once, and announces
// the survey's start and stop to the views through its event centre (the survey table).
//
// Whoever receives the teacher's survey commands creates the work, stores it in
// g_pSurveyMainWork, starts a survey with StartSurvey and raises the events. The JNIJTC
// operations run on the main thread; the state is atomic so any thread may read it, and the
// time limit and vote flag are guarded by m_mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Library/LibComm/Guid.h"
#include "Library/LibOcNetworkDataModel/EventNotificationCenter.h"

// The work's link to the teacher; called on the thread that calls JNIJTCSendAnswer.
class ISurveySendCallback {
public:
    // The work's new state: the 4 bytes of a little-endian int32.
    virtual void NotifyStateCallback(const uint8_t* bytes, uint32_t length) = 0;
    // Sends a record to the teacher; true once it is on its way.
    virtual bool SendDataCallback(const uint8_t* bytes, uint32_t length) = 0;

protected:
    virtual ~ISurveySendCallback() = default;
};

// The answer record, as sent: kind 2, the survey id, the answer value (little-endian).
struct tagSURVEYANSWER {
    static constexpr size_t kSize = 24;
    static constexpr int32_t kKind = 2;
};

class SurveyMainWork final : public EventNotificationCenter {
public:
    static constexpr int32_t SURVEY_STATE_ANSWERING = 5;
    static constexpr int32_t SURVEY_STATE_ANSWERED = 10;

    // The callback is not owned and must outlive the work.
    explicit SurveyMainWork(ISurveySendCallback* sendCallback);

    static SurveyMainWork* GetSurveyMainWorkInstance();

    // A new survey that accepts one answer.
    void StartSurvey(const _GUID& surveyId, uint32_t timeLimitSeconds, bool vote);
    void SetState(int32_t state) { m_nState.store(state); }

    int32_t JNIJTCGetState() const { return m_nState.load(); }
    uint32_t JNIJTCGetDuration();
    int32_t JNIJTCIsVote();
    // Sends the answer once, in the answering state only; the state moves to answered only
    // when the record was sent, so a failed send can be tried again.
    void JNIJTCSendAnswer(int32_t answer);

private:
    ISurveySendCallback* m_pSendCallback;
    std::atomic<int32_t> m_nState{0};
    _GUID m_surveyId;
    std::mutex m_mutex;  // guards m_dwTimeLimit and m_bVote
    uint32_t m_dwTimeLimit = 0;
    int32_t m_bVote = 0;
};

// The current survey work; null when there is none.
extern SurveyMainWork* g_pSurveyMainWork;
