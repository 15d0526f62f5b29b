// The import check the login screen runs on a class model file before taking it over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Library/LibTeacherFrame/ClassModel.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"
#include "Library/LibTeacherFrame/TeacherMainWork.h"

namespace {

TEST(ClassModelImport, AcceptsOnlyWhatTheDocumentLoads) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("class-import-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string good = (folder / "good.cls").string();
    const std::string bad = (folder / "bad.cls").string();

    CClassModelDocument document;
    document.SetClassModelName("7b");
    ASSERT_EQ(1, document.SaveFile(good));
    std::ofstream(bad) << "<notaclassmodel/>";

    EXPECT_EQ(1, CTeacherMainWork::verifyClassModelDocument(good.c_str()));
    EXPECT_EQ(0, CTeacherMainWork::verifyClassModelDocument(bad.c_str()));
    EXPECT_EQ(0, CTeacherMainWork::verifyClassModelDocument((folder / "absent.cls").c_str()));
    EXPECT_EQ(0, CTeacherMainWork::verifyClassModelDocument(nullptr));
    std::filesystem::remove_all(folder);
}

// Before a teacher and a class are chosen there is no class file to read or write: the path
// was "/.cls", and a run as root wrote the roster at the file system's top.
TEST(ClassModelImport, NoTeacherOrClassMeansNoClassFile) {
    CGlobalConfig::SetTeacherName("");
    CGlobalConfig::SetClassName("");
    CTeacherMainWork work;
    EXPECT_EQ(work.GetDefaultClassModel(), "");
    work.SaveClassModel();
    EXPECT_FALSE(std::filesystem::exists("/.cls"));
}

}  // namespace
