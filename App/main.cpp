// Entry of the teacher's console. The console's screens are not built yet; until they are,
// this prints what the build contains and exits.
#include <csignal>
#include <cstdio>

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("classroom-teacher: the console's screens are not built yet.\n");
    return 0;
}
