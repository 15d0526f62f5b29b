// Fuzz target: the receiver's block, record and control parsing with its file writing. The
// input is a series of pieces {u8 kind, u16 length, bytes}: kind 0 a frame, 1 a control
// datagram, 2 a lost frame, 3 a new session. Files land below a private temporary folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "Library/LibFileCollect/FileReceiverEngine.h"

namespace {

class NullWorld : public IFileReceiverWorld {
public:
    void SendReport(std::span<const uint8_t>) override {}
    void Post(uint32_t code, unsigned long argument) override {
        if (code == CAST_ITEM_RESULT) delete[] reinterpret_cast<uint8_t*>(argument);
    }
};

class Folder : public IFilePathTranslator {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "castfuzz-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    void TranslateFilePath(const char*, char* output) override {
        snprintf(output, kOutputBytes, "%s", path.c_str());
    }
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    NullWorld world;
    CASTPROPARAMS params;
    params.nMode = 1;
    params.dwLocalIp = 0x0500C80A;
    params.pPathTranslator = &folder;
    {
        CFileReceiverEngine engine(world, params);
        std::span<const uint8_t> rest(data, size);
        double now = 0;
        while (rest.size() >= 3) {
            const uint8_t kind = rest[0];
            const size_t length = std::min<size_t>(rest[1] | rest[2] << 8, rest.size() - 3);
            const auto piece = rest.subspan(3, length);
            rest = rest.subspan(3 + length);
            switch (kind % 4) {
                case 0:
                    engine.OnFrame(piece);
                    break;
                case 1:
                    engine.OnControl(piece, 0x0900C80A);
                    break;
                case 2:
                    engine.OnFrameLost(piece);
                    break;
                default:
                    engine.OnNewSession();
                    break;
            }
            now += 250;
            engine.Tick(now);
        }
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
    return 0;
}
