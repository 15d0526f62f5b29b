// uik::ExternalOpener: hands URLs and files to the desktop's opener: http(s), mailto and
// regular files without any execute bit only; anything else is refused. It never changes a
// file's mode. A file goes to the desktop's handler for its type through the desktop's own
// opening program (xdg-open, found on PATH), which tells whether a handler took it. In tests,
// or with CLASSROOM_NO_EXTERNAL_OPEN=1, it records instead of opening. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace uik {

class ExternalOpener {
public:
    static ExternalOpener& shared();

    // True when open() would hand the URL on.
    bool accepts(const std::string& url) const;
    // Opens (or records) an accepted URL; false when refused.
    bool open(const std::string& url);

    enum class FileOutcome { kOpened, kRefused, kNoHandler };
    // The program that stands for the desktop's handlers.
    static constexpr const char* kOpeningProgram = "xdg-open";
    // How long the opening program is watched for a refusal; one still running then has
    // become the handler itself, and is reaped whenever it ends.
    static constexpr double kHandlerWatchSeconds = 5;
    // Opens (or records) a file (path or file:// URL) with the desktop's handler for its type.
    // kNoHandler when the opening program is missing or ends with a failure. `done` runs on the
    // main queue, after this returns.
    void openFile(const std::string& url, std::function<void(FileOutcome)> done);

    bool isRecording() const { return m_recording; }
    void setRecording(bool r) { m_recording = r; }
    const std::vector<std::string>& openedURLs() const { return m_opened; }
    void clearRecorded() { m_opened.clear(); }

private:
    ExternalOpener();
    bool m_recording = false;
    std::vector<std::string> m_opened;
};

}  // namespace uik
