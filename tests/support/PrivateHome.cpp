// Every test program, and every program it starts (the console, the demo, a child of its own),
// keeps its settings, documents, caches and logs in a home of its own: a folder made in the
// temporary folder before main and removed when the program that made it ends, so that no run
// writes to the user's folders. Under tools/netns the temporary folder is a memory one that goes
// with the run, also when the run is killed. A program started with a home of this kind keeps
// it.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

constexpr const char* kMadeHome = "CLASSROOM_TEST_HOME";

class PrivateHome {
public:
    PrivateHome() {
        namespace fs = std::filesystem;
        const char* made = ::getenv(kMadeHome);
        const char* home = ::getenv("HOME");
        std::error_code error;
        if (made && home && std::string(made) == home && fs::is_directory(made, error)) return;
        std::string folder = (fs::temp_directory_path(error) / "classroom-home-XXXXXX").string();
        if (error || !::mkdtemp(folder.data())) return;
        m_folder = folder;
        m_maker = ::getpid();
        ::setenv(kMadeHome, folder.c_str(), 1);
        ::setenv("HOME", folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (folder + "/.local/state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder + "/.cache").c_str(), 1);
    }
    ~PrivateHome() {
        // A forked child that exits normally runs this too: only the maker removes the home.
        if (m_folder.empty() || ::getpid() != m_maker) return;
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

private:
    std::string m_folder;
    pid_t m_maker = -1;
};

const PrivateHome g_privateHome;

}  // namespace
