// How large a transfer's calls grow: with the link's measured rate up to a call of about the
// target time, at most fourfold a call, never past the ceiling nor under the floor, and back
// down when the link slows; a short call (the file's end) changes nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "Library/LibSmb/RequestSize.h"

namespace {

constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * kKiB;

TEST(RequestSize, FollowsTheLinkWithinItsBounds) {
    struct Call {
        size_t bytes;
        double seconds;
        size_t nextSize;
    };
    struct Row {
        const char* name;
        std::vector<Call> calls;
    };
    const double target = smb::RequestSize::kTargetSeconds;
    const Row rows[] = {
        {"a fast link grows fourfold a call up to the ceiling",
         {{256 * kKiB, 0.001, 1 * kMiB},
          {1 * kMiB, 0.001, 4 * kMiB},
          {4 * kMiB, 0.004, 16 * kMiB},
          {16 * kMiB, 0.010, 16 * kMiB}}},
        {"a link that fills the target time holds the size",
         {{256 * kKiB, target / 2.2, 512 * kKiB}, {512 * kKiB, target * 0.9, 512 * kKiB}}},
        {"a slow link stays at the floor",
         {{256 * kKiB, 0.5, 256 * kKiB}, {256 * kKiB, 0.3, 256 * kKiB}}},
        {"a link that slows down brings the size down, in whole floors",
         {{256 * kKiB, 0.001, 1 * kMiB},
          {1 * kMiB, 0.001, 4 * kMiB},
          {4 * kMiB, 1.8 * target, 2 * kMiB}}},
        {"a short call or none changes nothing",
         {{256 * kKiB, 0.001, 1 * kMiB}, {100, 0.000001, 1 * kMiB}, {0, 0, 1 * kMiB}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        smb::RequestSize size(256 * kKiB, 16 * kMiB);
        EXPECT_EQ(size.next(), 256 * kKiB) << "the first call is the floor";
        for (const Call& call : row.calls) {
            size.record(call.bytes, call.seconds);
            EXPECT_EQ(size.next(), call.nextSize) << call.bytes << " bytes in " << call.seconds;
        }
    }
}

}  // namespace
