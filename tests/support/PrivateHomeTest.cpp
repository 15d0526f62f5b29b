// A test program runs in a home of its own, made in the temporary folder before its tests: the
// folders of settings, documents, caches and state lie in it, never in the user's home, and a
// program it starts (the console, the demo) is given the same.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(PrivateHome, TheProgramAndWhatItStartsKeepTheirFoldersInAHomeOfTheirOwn) {
    const std::string home = Variable("HOME");
    ASSERT_FALSE(home.empty());
    EXPECT_TRUE(fs::is_directory(home));
    EXPECT_EQ(fs::path(home).parent_path(), fs::temp_directory_path());
    if (const passwd* user = ::getpwuid(::getuid())) EXPECT_NE(home, user->pw_dir);
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        EXPECT_EQ(Variable(name).rfind(home + "/", 0), 0u) << name << "=" << Variable(name);

    FILE* child = ::popen("printenv HOME XDG_CONFIG_HOME", "r");
    ASSERT_NE(child, nullptr);
    char line[4096];
    std::string told;
    while (std::fgets(line, sizeof line, child)) told += line;
    EXPECT_EQ(::pclose(child), 0);
    EXPECT_EQ(told, home + "\n" + Variable("XDG_CONFIG_HOME") + "\n");
}

}  // namespace
