#include "View/AnswerSheet/QuizClock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Clock.h"

namespace {

// A paper's first showing read back may lie this far ahead of now: the wall clock stepped back
// by a time sync after the paper was shown. A sync corrects seconds of drift, so a minute is
// ample, and it is all a student can gain; a moment further ahead is no record of a showing.
constexpr int64_t kClockStepAllowanceMs = 60'000;

// Never negative, so that the difference of two such moments cannot overflow.
int64_t wallNowMs() {
    const double ms = fnd::Clock::current().wallNow() * 1000;
    if (!(ms > 0)) return 0;  // also a clock that reads no number
    return static_cast<int64_t>(std::llround(std::min(ms, 0x1p62)));
}

}  // namespace

void QuizClock::setLimit(int32_t seconds) {
    m_limit = std::max<int32_t>(seconds, 0);
    if (m_shownAtMs > 0) store();
}

void QuizClock::startPaper() {
    m_shownAtMs = wallNowMs();
    store();
}

bool QuizClock::resumePaper() {
    std::ifstream in(m_file);
    long long shownAt = 0, limit = -1;
    if (!(in >> shownAt >> limit) || shownAt <= 0 || limit < 0 || limit > INT32_MAX) return false;
    if (shownAt - kClockStepAllowanceMs > wallNowMs()) return false;
    m_shownAtMs = shownAt;
    if (m_limit == 0) m_limit = static_cast<int32_t>(limit);
    store();
    return true;
}

void QuizClock::keepCounting() {
    if (m_shownAtMs <= 0) startPaper();
}

int32_t QuizClock::secondsLeft() const {
    if (m_shownAtMs <= 0) return m_limit;
    const int64_t limitMs = int64_t{m_limit} * 1000;
    const int64_t shownForMs = std::max<int64_t>(wallNowMs() - m_shownAtMs, 0);
    if (shownForMs >= limitMs) return 0;
    return static_cast<int32_t>((limitMs - shownForMs + 999) / 1000);
}

void QuizClock::clear() {
    m_shownAtMs = 0;
    m_limit = 0;
}

void QuizClock::removeFile() const {
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
}

void QuizClock::store() const {
    if (m_file.empty()) return;
    // A clock that cannot be kept only costs a restart its time left.
    if (std::FILE* out = std::fopen(m_file.c_str(), "w")) {
        std::fprintf(out, "%lld %d\n", static_cast<long long>(m_shownAtMs), m_limit);
        std::fclose(out);
    }
}
