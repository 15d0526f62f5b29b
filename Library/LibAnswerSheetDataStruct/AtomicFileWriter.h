// CAtomicFileWriter: replaces a file so that a reader sees either the old bytes or the new
// ones, never a half-written or missing file: the bytes go to a temporary file beside the
// target, are flushed to the disk, the temporary file is renamed over the target and the
// folder is flushed so that the rename survives a crash. On a failure before the rename the
// temporary file is removed and the target is left as it was.
// Class-wide operations; any thread (the test hook is set before the writers run).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class CAtomicFileWriter {
public:
    // Called with the temporary file's path once its bytes are written and before it is
    // flushed and renamed; false makes the write fail there. Tests only; empty clears it.
    using StageHook = std::function<bool(const std::string& temporaryPath)>;
    static void SetStageHookForTest(StageHook hook);

    // The parts written back to back. True once the target holds exactly these bytes and the
    // replacement is on the disk.
    static bool Write(const std::string& path, std::span<const std::span<const uint8_t>> parts);
};
