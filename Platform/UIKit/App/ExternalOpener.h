// uik::ExternalOpener: hands URLs and files to the desktop's opener: http(s), mailto and
// regular files without any execute bit only; anything else is refused. It never changes a
// file's mode. In tests, or with CLASSROOM_NO_EXTERNAL_OPEN=1, it records instead of opening.
// Main thread only.
#pragma once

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
