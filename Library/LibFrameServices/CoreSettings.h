// TeacherCoreSettings: the session core's own copy of the settings, which the function
// records are built from. Its defaults and the conversions from a preferences record live with
// the core (PreferencesCoreSettings.h). Plain values.
#pragma once

#include <cstdint>
#include <string>

struct TeacherCoreSettings {
    uint32_t classChannel = 0;
    uint32_t memberTimeoutSeconds = 60;
    uint16_t mediaServerPort = 4806;
    uint16_t soundChannels = 1;
    uint32_t soundSamplesPerSecond = 11025;
    uint16_t soundBitsPerSample = 16;
    uint32_t soundValues[3] = {1, 1, 350};
    uint32_t screenValues[3] = {0, 1, 0};
    int windowMode = 0;
    int transReliability = 1;
    int maxTransRate = 2048;  // kbit/s
    int packetSize = 1440;    // bytes
    int broadcastQuality = 75;
    int monitorValue = 10;
    int autoCleanHandUp = 1;
    uint32_t silenceValues[3] = {1, 0, 10};
    int silenceCustomText = 0;
    std::string silenceText;               // UTF-8
    uint32_t silenceTextColor = 0xFFFFFF;  // 0xBBGGRR
    uint32_t silenceBackgroundColor = 0;   // 0xBBGGRR
    int thumbnailPolicyValue = 10;
    int saveInClassFolder = 1;
    int isLimitFileCount = 0;
    int limitFileCount = 100;
    int isLimitFileSize = 0;
    int limitFileSize = 10;  // MiB
    int notifyFileReceived = 1;
    int tcpComMode = 0;
    uint16_t broadcastWidth = 800;
    uint16_t broadcastHeight = 480;
    uint32_t thumbnailWidth = 80;
    uint32_t thumbnailHeight = 60;
    int fileCastDuplicate = 1;
    int fileCastError = 1;

    std::string receivedFilesFolder;
    std::string recordedFilesFolder;
    std::string messageHistoryFile;
};
