// The fuzzers' documents folder: a private temporary folder, made once and removed at exit,
// so that the images the readers write never land in the user's folder.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"

inline const std::string& UsePrivateDocumentsFolder() {
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "asfuzz-XXXXXX").string();
        // Never destroyed, so the exit handler below can still read it.
        auto* made = new std::string(::mkdtemp(pattern.data()));
        CHelpFunction::SetDocumentsFolder(*made);
        std::atexit([] { std::filesystem::remove_all(UsePrivateDocumentsFolder()); });
        return made;
    }();
    return *folder;
}
