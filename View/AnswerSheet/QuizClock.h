// QuizClock: the time left of the teacher's limit on the paper being answered. The limit counts
// from the moment the paper was first shown, on the wall clock; that moment and the limit are
// kept in a file beside the cached paper, so a student program that starts again on the cached
// paper goes on from the time left instead of from the full limit (or from nothing, when no
// new limit comes). Main thread only.
#pragma once

#include <cstdint>
#include <string>

class QuizClock {
public:
    explicit QuizClock(std::string file = {}) : m_file(std::move(file)) {}

    // The teacher's limit in seconds (0: none); kept with the paper once one is shown.
    void setLimit(int32_t seconds);
    int32_t limit() const { return m_limit; }
    // A new paper: its limit counts from now.
    void startPaper();
    // The cached paper again: its first showing and, unless a limit came meanwhile, its limit.
    // False when the file holds none, or a showing further ahead of now than a clock step.
    bool resumePaper();
    // Counts from now unless a paper is already counting.
    void keepCounting();
    // Whole seconds left, rounded up; the limit itself before any paper is shown.
    int32_t secondsLeft() const;
    // The quiz is over: no paper counts and no limit holds. The file stays with the cache.
    void clear();
    // The cached paper went: its clock goes with it.
    void removeFile() const;

private:
    void store() const;

    std::string m_file;
    int64_t m_shownAtMs = 0;  // wall clock; 0 while no paper counts
    int32_t m_limit = 0;
};
