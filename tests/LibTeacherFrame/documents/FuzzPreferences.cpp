// Fuzzes the config.xml loader and the conversion of what it read into the core settings.
#include "Library/LibTeacherFrame/Preferences.h"
#include "Library/LibTeacherFrame/PreferencesCoreSettings.h"
#include "tests/LibTeacherFrame/documents/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdoc::WriteInput("config.xml", data, size);
    OrvPreferencesDocument doc(fuzzdoc::ScratchFolder());
    TeacherCoreSettings settings;
    ApplyPreferencesToCore(settings, doc.getOrvPreferences());
    SubmitQuotaOf(settings);
    return 0;
}
