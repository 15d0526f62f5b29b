#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Foundation/Error.h"

namespace fnd {

namespace {

std::mutex g_diagMutex;  // guards the sink and the capture chain
Diag::Sink g_sink;
Diag::Capture* g_capture = nullptr;
#ifdef NDEBUG
std::atomic<bool> g_abort{false};
#else
std::atomic<bool> g_abort{true};
#endif

}  // namespace

const char* diagLevelName(DiagLevel level) {
    switch (level) {
        case DiagLevel::Debug:
            return "debug";
        case DiagLevel::Info:
            return "info";
        case DiagLevel::Warning:
            return "warning";
        case DiagLevel::Error:
            return "error";
    }
    return "?";
}

void diag(DiagLevel level, const char* category, const char* fmt, ...) {
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    Diag::emit(DiagEntry{level, category ? category : "", buf});
}

void Diag::emit(const DiagEntry& entry) {
    Sink sink;
    {
        std::lock_guard<std::mutex> guard(g_diagMutex);
        if (g_capture) {
            g_capture->add(entry);
            return;
        }
        sink = g_sink;
    }
    if (sink) {
        sink(entry);
        return;
    }
    std::fprintf(stderr, "platform %s %s: %s\n", diagLevelName(entry.level), entry.category.c_str(),
                 entry.text.c_str());
}

void Diag::setSink(Sink sink) {
    std::lock_guard<std::mutex> guard(g_diagMutex);
    g_sink = std::move(sink);
}

void Diag::setAssertionsAbort(bool abort) { g_abort.store(abort); }
bool Diag::assertionsAbort() { return g_abort.load(); }

Diag::Capture::Capture() {
    std::lock_guard<std::mutex> guard(g_diagMutex);
    m_outer = g_capture;
    g_capture = this;
}

Diag::Capture::~Capture() {
    std::lock_guard<std::mutex> guard(g_diagMutex);
    // Captures nest; unlink this one wherever it sits in the chain.
    for (Capture** link = &g_capture; *link; link = &(*link)->m_outer) {
        if (*link == this) {
            *link = m_outer;
            break;
        }
    }
}

void Diag::Capture::add(const DiagEntry& e) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_entries.push_back(e);
}

std::vector<DiagEntry> Diag::Capture::entries() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_entries;
}

size_t Diag::Capture::count(DiagLevel level, const std::string& category) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    size_t n = 0;
    for (const auto& e : m_entries) {
        if (e.level >= level && (category.empty() || e.category == category)) ++n;
    }
    return n;
}

bool Diag::Capture::contains(const std::string& category, const std::string& textPart) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (const auto& e : m_entries) {
        if (e.category == category && e.text.find(textPart) != std::string::npos) return true;
    }
    return false;
}

void Diag::Capture::clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_entries.clear();
}

void assertionFailed(const char* what, const char* file, int line) {
    const char* base = std::strrchr(file, '/');
    diag(DiagLevel::Error, "assert", "%s (%s:%d)", what, base ? base + 1 : file, line);
    if (Diag::assertionsAbort()) std::abort();
}

}  // namespace fnd

fnd::Ref<NSError> NSError::errorWithDomainCodeUserInfo(std::string domain, int64_t code,
                                                       fnd::Dictionary userInfo) {
    auto e = fnd::make<NSError>();
    e->m_domain = std::move(domain);
    e->m_code = code;
    e->m_userInfo = std::move(userInfo);
    return e;
}

fnd::Ref<NSError> NSError::posixError(int err) {
    return errorWithDomainCodeUserInfo(NSPOSIXErrorDomain, err,
                                       {{NSLocalizedDescriptionKey, std::strerror(err)}});
}

std::string NSError::localizedDescription() const {
    auto it = m_userInfo.find(NSLocalizedDescriptionKey);
    if (it != m_userInfo.end() && it->second.isString()) return it->second.toString();
    return "The operation couldn't be completed. (" + m_domain + " error " +
           std::to_string(m_code) + ".)";
}

std::string NSError::description() const {
    return "Error Domain=" + m_domain + " Code=" + std::to_string(m_code) + " \"" +
           localizedDescription() + "\"";
}
