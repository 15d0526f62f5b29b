#include "Platform/Media/SoundDevice.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "Platform/Foundation/Error.h"

namespace media {

namespace {

// ALSA's error handler, declared here so the build needs no ALSA headers: the library is the
// one OpenAL Soft loads at run time, and where it is missing there is nothing to quiet.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void OnAlsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    fnd::diag(fnd::DiagLevel::Debug, "audio", "ALSA %s:%d (%s): %s (%d)", file ? file : "?", line,
              function ? function : "?", text, err);
}

}  // namespace

void RouteSoundLibraryMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded for the process's life: the handler must outlive every device.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa == nullptr) return;
        const auto set =
            reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set != nullptr) set(&OnAlsaError);
    });
}

void ReportNoSoundDevice() {
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        fnd::diag(fnd::DiagLevel::Warning, "audio", "no sound device: sounds are silent");
}

}  // namespace media
