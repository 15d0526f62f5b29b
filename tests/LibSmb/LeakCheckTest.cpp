// The leak checker with the project's suppressions sees what the client library's memory pool
// loses, and nothing of what the client roles keep: a probe program ends with a talloc block
// lost or freed, or after calls on threads that ended, made in the client roles or outside them
// (whose frames the thread took with it), or after browsers' sessions one after another, and
// the checker's verdict is its exit status. The probes unwind every allocation in full, so a
// suppression that names a whole library on a leak's stack would hide these leaks too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/ChildStop.h"
#include "tests/support/SpawnProgram.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

constexpr int kLeaksFound = 23;  // the checker's exit status, set below
constexpr int kProbeMs = 60000;  // a sanitized start, the calls and the check at the end

struct ProbeEnd {
    int status = -1;
    std::string report;
};

// Runs the probe in `mode` with the suppressions CI runs every test with, each allocation's stack
// taken whole: the fast unwinder stops inside the libraries built without frame pointers.
ProbeEnd runProbe(const std::string& mode) {
    char reportPath[] = "/tmp/leak-probe-XXXXXX";
    const int report = ::mkstemp(reportPath);
    if (report < 0) return {};
    std::vector<std::string> env;
    for (std::string& e : test_support::CurrentEnvironment())
        if (e.rfind("LSAN_OPTIONS=", 0) != 0 && e.rfind("ASAN_OPTIONS=", 0) != 0)
            env.push_back(std::move(e));
    env.push_back(
        std::string("LSAN_OPTIONS=suppressions=") + CLASSROOM_SOURCE_DIR +
        "/tools/sanitizers/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0:exitcode=" +
        std::to_string(kLeaksFound));
    env.push_back("ASAN_OPTIONS=detect_leaks=1");
    const pid_t pid = test_support::SpawnProgram({SMB_LEAK_PROBE, mode}, env, {{report, 2}});
    ::close(report);
    ProbeEnd end;
    end.status = test_support::StopChild(pid, 0, kProbeMs).shellStatus();
    std::ifstream in(reportPath);
    end.report.assign(std::istreambuf_iterator<char>(in), {});
    ::unlink(reportPath);
    return end;
}

TEST(LeakCheck, SeesWhatThePoolLosesAndNothingTheClientRolesKeep) {
    if (!kLeakChecked) GTEST_SKIP() << "built without the leak checker";
    struct Row {
        const char* mode;
        int status;
        const char* reportNames;  // in the report when leaks are found
    };
    const Row rows[] = {
        {"talloc-freed", 0, nullptr},
        {"talloc-lost", kLeaksFound, "libtalloc.so"},
        {"roles", 0, nullptr},
        // The frames the library made for the thread, allocated inside its own calls.
        {"thread-that-ends", kLeaksFound, "smbc_new_context"},
        {"sessions", 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        const ProbeEnd end = runProbe(row.mode);
        EXPECT_EQ(end.status, row.status) << end.report;
        if (row.reportNames) EXPECT_NE(end.report.find(row.reportNames), std::string::npos);
    }
}

}  // namespace
