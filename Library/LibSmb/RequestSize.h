// RequestSize: how many bytes a transfer's next read or write call asks of the share. One call
// costs at least a round trip (the client library splits one into several requests only above
// the server's largest, commonly 8 MiB; the transfers keep calls out on several connections at
// once), so large calls keep the link busy at any round trip; bounding each call by time keeps a
// cancel prompt on a slow link, since a call in hand always runs to its end. Starts at the floor,
// then follows the rate the calls reach so that one takes about kTargetSeconds, growing at most
// kMostGrowth-fold a call, within the floor and the ceiling, in whole floors. Used by one thread.
#pragma once

#include <cstddef>

namespace smb {

class RequestSize {
public:
    static constexpr double kTargetSeconds = 0.05;  // a cancel waits at most about this long
    static constexpr size_t kMostGrowth = 4;        // one quick call is no measure of the link

    RequestSize(size_t floor, size_t ceiling);

    size_t next() const { return m_size; }
    // The call just made moved `bytes` in `seconds`.
    void record(size_t bytes, double seconds);

private:
    size_t m_floor;
    size_t m_ceiling;
    size_t m_size;
};

}  // namespace smb
