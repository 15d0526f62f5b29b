// student-sim: runs simulated students by hand, inside the private network namespace
// (tools/netns build/tools/student-sim/student-sim --students 8). Each student answers the
// teacher it hears announce a channel, sends a thumbnail every second while the teacher's
// policy asks for them, reports a few running applications and web sites, and prints once a
// second how many packets of each type it has received.
#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "tools/student-sim/JpegMaker.h"
#include "tools/student-sim/StudentSim.h"

namespace {

struct Options {
    size_t students = 4;
    int seconds = 30;
    uint32_t teacher = 0;  // network order; 0 learns it from the finder
    uint32_t thumbnailWidth = 320;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: student-sim [--students N] [--seconds S] [--teacher A.B.C.D] "
                 "[--thumbnail-width W]\n");
}

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (arg == "--students") {
            options.students = std::strtoul(value, nullptr, 10);
        } else if (arg == "--seconds") {
            options.seconds = std::atoi(value);
        } else if (arg == "--teacher") {
            options.teacher = inet_addr(value);
        } else if (arg == "--thumbnail-width") {
            options.thumbnailWidth = std::strtoul(value, nullptr, 10);
        } else {
            return false;
        }
    }
    return options.students >= 1 && options.students <= 250 && options.seconds >= 1 &&
           options.seconds <= 86400 && options.thumbnailWidth >= 16 &&
           options.thumbnailWidth <= 640;
}

const char* const kTypes[] = {"CNAN", "CTRJ", "ACAW", "NMCG", "RNRT", "SMRR", "SMCR", "SMOR",
                              "TNPL", "TNRS", "PIRQ", "WIRQ", "WBAN", "WBSD", "WBAR"};

uint32_t TypeOf(const char* letters) {
    return uint32_t(uint8_t(letters[0])) << 24 | uint32_t(uint8_t(letters[1])) << 16 |
           uint32_t(uint8_t(letters[2])) << 8 | uint8_t(letters[3]);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    if (!sandbox::InsidePrivateNetns()) {
        std::fprintf(stderr, "student-sim runs only inside the private namespace (tools/netns)\n");
        return 2;
    }
    sandbox::SandboxNetwork network;
    StudentSim sim(network);
    sim.StartStudents(options.students, options.teacher);
    for (size_t k = 0; k < sim.Count(); ++k) {
        auto& student = sim.Student(k);
        student.Applications().SetRunning({{100 + uint32_t(k), {'a', 'p', 'p', 0}}});
        student.WebSites().SetRunning({{7, {'s', 'i', 't', 'e', 0}}});
    }
    for (int second = 0; second < options.seconds; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (size_t k = 0; k < sim.Count(); ++k) {
            auto& student = sim.Student(k);
            if (student.TeacherAddress() != 0 && student.Thumbnails().PolicyEnabled()) {
                const uint32_t height = options.thumbnailWidth * 3 / 4;
                student.Thumbnails().SendPicture(
                    MakeTestJpeg(options.thumbnailWidth, height, uint32_t(k * 1000 + second)));
            }
            std::printf("student %zu:", k);
            for (const char* type : kTypes) {
                const size_t count = student.Packets().CountOf(TypeOf(type));
                if (count) std::printf(" %s=%zu", type, count);
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
