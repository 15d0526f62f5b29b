// Diagnostics of the platform layer (one line per event on stderr, or a capture in tests) and
// the NSError value that runtime failures hand back to callers.
// Diag is thread-safe; NSError is immutable once made.
#pragma once

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace fnd {

enum class DiagLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* diagLevelName(DiagLevel level);

// printf-style; the line reads "platform <level> <category>: <text>".
void diag(DiagLevel level, const char* category, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

struct DiagEntry {
    DiagLevel level;
    std::string category;
    std::string text;
};

class Diag {
public:
    using Sink = std::function<void(const DiagEntry&)>;
    // Replaces the stderr writer; an empty sink restores it. Any thread.
    static void setSink(Sink sink);

    // Collects every entry while alive (and keeps them off stderr). Captures nest.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        std::vector<DiagEntry> entries() const;
        // Entries of at least `level`, optionally of one category.
        size_t count(DiagLevel level, const std::string& category = {}) const;
        bool contains(const std::string& category, const std::string& textPart) const;
        void clear();

    private:
        friend class Diag;
        void add(const DiagEntry& e);
        mutable std::mutex m_mutex;
        std::vector<DiagEntry> m_entries;
        Capture* m_outer = nullptr;
    };
    // RAII: `auto c = fnd::Diag::capture();` collects until `c` dies.
    static Capture capture() { return Capture(); }

    // Whether a failed FND_ASSERT / FND_ASSERT_MAIN aborts. On in debug builds and in tests.
    static void setAssertionsAbort(bool abort);
    static bool assertionsAbort();

    static void emit(const DiagEntry& entry);
};

// Reports a failed assertion; aborts when assertions abort.
void assertionFailed(const char* what, const char* file, int line);

bool isMainThread();
// True when the calling thread may touch main-only state: the main thread, or any thread
// before the main loop was initialised.
bool onMainOrNoLoop();

}  // namespace fnd

#define FND_ASSERT(cond, msg)                                         \
    do {                                                              \
        if (!(cond)) ::fnd::assertionFailed(msg, __FILE__, __LINE__); \
    } while (0)
#define FND_ASSERT_MAIN()                                                             \
    do {                                                                              \
        if (!::fnd::onMainOrNoLoop())                                                 \
            ::fnd::assertionFailed("called off the main thread", __FILE__, __LINE__); \
    } while (0)

// Errors the platform hands back: a domain, a code and a readable description.
class NSError : public NSObject {
public:
    static fnd::Ref<NSError> errorWithDomainCodeUserInfo(std::string domain, int64_t code,
                                                         fnd::Dictionary userInfo = {});
    // errno in "NSPOSIXErrorDomain", with strerror as the description.
    static fnd::Ref<NSError> posixError(int err);
    const std::string& domain() const { return m_domain; }
    int64_t code() const { return m_code; }
    const fnd::Dictionary& userInfo() const { return m_userInfo; }
    // userInfo["NSLocalizedDescription"] when given, else a text made from domain and code.
    std::string localizedDescription() const;
    std::string description() const override;

private:
    std::string m_domain;
    int64_t m_code = 0;
    fnd::Dictionary m_userInfo;
};

inline constexpr const char* NSPOSIXErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";
enum : int64_t {
    NSFileNoSuchFileError = 4,
    NSFileWriteNoPermissionError = 513,
    NSFileWriteFileExistsError = 516,
    NSPropertyListReadCorruptError = 3840,
};

namespace fnd {
// Stores an error through an optional out-parameter.
inline void setError(Ref<NSError>* out, Ref<NSError> e) {
    if (out) *out = std::move(e);
}
}  // namespace fnd
