// The import check the login screen runs on a class model file before taking it over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Library/LibTeacherFrame/ClassModel.h"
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

}  // namespace
