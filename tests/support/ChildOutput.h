// A child program's merged standard output and error on a pipe, read with bounded waits
// (poll): what the tests that run the console or the demo class read their reports from.
// Test thread only.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace test_support {

// A program's start (the console's, the demo's with its students and boxes), built before the
// tests run, so only a loaded machine slows it: given up after this long without a new line of
// output, or this long in all.
constexpr int kStartQuietMs = 60000;
constexpr int kStartCapMs = 120000;

class ChildOutput {
public:
    explicit ChildOutput(int fd = -1) : m_fd(fd) {}
    ~ChildOutput() {
        if (m_fd >= 0) close(m_fd);
    }
    ChildOutput(const ChildOutput&) = delete;
    ChildOutput& operator=(const ChildOutput&) = delete;
    void reset(int fd) {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
        m_ended = false;
    }

    size_t count(const std::string& text) const {
        size_t seen = 0;
        for (size_t at = m_log.find(text); at != std::string::npos; at = m_log.find(text, at + 1))
            ++seen;
        return seen;
    }
    // Reads until `wanted` occurrences of `text` were seen or `ms` passed (the children keep
    // talking, so the time is counted from the call).
    bool waitFor(const std::string& text, size_t wanted, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (count(text) < wanted)
            if (!readSome(left(end))) return false;
        return true;
    }
    // Reads until `wanted` occurrences of `text` were seen; gives up only once nothing new came
    // for `quietMs`, or `capMs` passed in all: a slow start that keeps talking is no hang.
    bool waitForWhileTalking(const std::string& text, size_t wanted, int quietMs, int capMs) {
        const auto cap = Clock::now() + std::chrono::milliseconds(capMs);
        while (count(text) < wanted) {
            const auto quiet = Clock::now() + std::chrono::milliseconds(quietMs);
            if (!readSome(std::min(left(quiet), left(cap)))) return false;
        }
        return true;
    }
    bool waitForStart(const std::string& text, size_t wanted) {
        return waitForWhileTalking(text, wanted, kStartQuietMs, kStartCapMs);
    }
    // Reads until every writer closed the pipe or `ms` passed.
    void drainFor(int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (readSome(left(end))) {
        }
    }
    // Reads for about `ms`, whether or not something comes (a pause that keeps the pipe
    // drained).
    void readFor(int ms) {
        if (!readSome(ms) && (m_fd < 0 || m_ended)) poll(nullptr, 0, ms);
    }
    // Every writer closed the pipe.
    bool ended() const { return m_ended; }
    const std::string& log() const { return m_log; }

private:
    using Clock = std::chrono::steady_clock;
    static int left(Clock::time_point end) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        return static_cast<int>(std::max<int64_t>(ms, 0));
    }
    // False at the end of the output or when nothing came within `ms`.
    bool readSome(int ms) {
        if (m_fd < 0 || ms <= 0 || m_ended) return false;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(m_fd, buf, sizeof buf);
        if (n == 0) m_ended = true;
        if (n <= 0) return false;
        m_log.append(buf, static_cast<size_t>(n));
        return true;
    }

    int m_fd = -1;
    bool m_ended = false;
    std::string m_log;
};

}  // namespace test_support
