#include "Platform/UIKit/App/ExternalOpener.h"

#include <sys/stat.h>

#include <QDesktopServices>
#include <QUrl>
#include <cstdlib>

#include "Platform/Foundation/Error.h"

namespace uik {

namespace {
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A path of a regular file that nobody may execute.
bool isPlainFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}

std::string localPath(const std::string& url) {
    if (startsWith(url, "file://"))
        return QUrl(QString::fromStdString(url)).toLocalFile().toStdString();
    if (startsWith(url, "/")) return url;
    return {};
}
}  // namespace

ExternalOpener::ExternalOpener() {
    const char* off = std::getenv("CLASSROOM_NO_EXTERNAL_OPEN");
    m_recording = off && std::string(off) == "1";
}

ExternalOpener& ExternalOpener::shared() {
    static auto* opener = new ExternalOpener;  // never destroyed
    return *opener;
}

bool ExternalOpener::accepts(const std::string& url) const {
    if (startsWith(url, "http://") || startsWith(url, "https://") || startsWith(url, "mailto:"))
        return true;
    const std::string path = localPath(url);
    return !path.empty() && isPlainFile(path);
}

bool ExternalOpener::open(const std::string& url) {
    if (!accepts(url)) {
        fnd::diag(fnd::DiagLevel::Warning, "uikit", "refused to open %s", url.c_str());
        return false;
    }
    if (m_recording) {
        m_opened.push_back(url);
        return true;
    }
    const std::string path = localPath(url);
    const QUrl target = path.empty() ? QUrl(QString::fromStdString(url))
                                     : QUrl::fromLocalFile(QString::fromStdString(path));
    return QDesktopServices::openUrl(target);
}

}  // namespace uik
