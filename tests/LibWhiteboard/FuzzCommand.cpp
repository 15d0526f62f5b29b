// Fuzz target: one received whiteboard command.
#include "Library/LibWhiteboard/WhiteboardCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wb::ORVSB_CMD cmd;
    wb::ParseCommand({data, size}, cmd);
    return 0;
}
