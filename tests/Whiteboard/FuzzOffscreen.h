// What the whiteboard's fuzz targets share: a memory cap added to libFuzzer's arguments, and
// the offscreen application their views draw in, started once.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <vector>

#include "Platform/Graphics/Graphics.h"

namespace wbfuzz {

// For LLVMFuzzerInitialize: `limit` (as "-malloc_limit_mb=N") after the given arguments.
inline void AddMallocLimit(int* argc, char*** argv, char* limit) {
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.push_back(limit);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

// The first call starts the application under `name`; later calls do nothing.
inline void StartOffscreenApplication(char* name) {
    static QApplication* app = [name] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        gfx::initialize();
        return a;
    }();
    (void)app;
}

}  // namespace wbfuzz
