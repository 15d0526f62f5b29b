// The layering checker on small fixture trees, and the project's own rules file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/layer-check/LayerCheck.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

constexpr const char* kRules = R"(# fixture rules
App: App View Library Platform
Library: Library Platform/Foundation -qt
Library/LibUi: Library Platform    # a UI library may use Qt
Platform/Foundation: Platform/Foundation -qt
tools/sim: tools/sim Library !Library/LibCore
)";

class LayerCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "layers.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // A tree that keeps the rules.
        Write("Library/LibCore/Core.h",
              "#include <vector>\n#include \"Platform/Foundation/Base.h\"\n");
        Write("Library/LibCore/Core.cpp",
              "#include \"Core.h\"\n#include \"Library/LibNet/Net.h\"\n");
        Write("Library/LibNet/Net.h", "#pragma once\n");
        Write("Library/LibUi/View.h", "#include <QWidget>\n#include \"Platform/UIKit/Kit.h\"\n");
        Write("Platform/Foundation/Base.h", "#include <string>\n");
        Write("Platform/UIKit/Kit.h", "#include <QtGui/QImage>\n");
        Write("App/main.cpp", "#include \"Library/LibCore/Core.h\"\n#include <gtest/gtest.h>\n");
        Write("tools/sim/Sim.cpp", "#include \"Library/LibNet/Net.h\"\n");
        Write("tests/Fixture.h", "#include \"tools/sim/Sim.h\"\n");
    }
    void TearDown() override { fs::remove_all(m_root); }

    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((m_root / path).parent_path());
        std::ofstream(m_root / path) << text;
    }
    std::vector<std::string> Check() {
        std::string error;
        const auto rules = LayerRules::Parse(kRules, error);
        EXPECT_TRUE(rules) << error;
        return rules ? LayerCheck(m_root, *rules).Run() : std::vector<std::string>{"no rules"};
    }

    fs::path m_root;
};

TEST_F(LayerCheckTest, ATreeThatKeepsTheRulesPasses) { EXPECT_THAT(Check(), IsEmpty()); }

TEST_F(LayerCheckTest, EachWrongIncludeIsReportedWithItsFileAndLine) {
    struct Case {
        const char* file;
        const char* text;
        const char* report;
    };
    const Case cases[] = {
        {"App/Demo.cpp", "\n#include \"tests/Fixture.h\"\n",
         "App/Demo.cpp:2: includes tests/Fixture.h, which the rule for App does not allow"},
        {"Library/LibNet/Sock.cpp", "#include \"tools/sim/Sim.h\"\n",
         "Library/LibNet/Sock.cpp:1: includes tools/sim/Sim.h"},
        {"Library/LibNet/Timer.cpp", "#  include <QTimer>\n",
         "Library/LibNet/Timer.cpp:1: Qt header <QTimer> under Library"},
        {"Platform/Foundation/Str.h", "#include <QtCore/QString>\n",
         "Platform/Foundation/Str.h:1: Qt header <QtCore/QString> under Platform/Foundation"},
        {"Platform/Foundation/Up.h", "#include \"Library/LibNet/Net.h\"\n",
         "Platform/Foundation/Up.h:1: includes Library/LibNet/Net.h"},
        {"Library/LibNet/Back.cpp", "#include \"../../App/main.h\"\n",
         "Library/LibNet/Back.cpp:1: includes App/main.h"},
        {"tools/sim/Peer.cpp", "#include \"Library/LibCore/Core.h\"\n",
         "tools/sim/Peer.cpp:1: includes Library/LibCore/Core.h, which the rule for tools/sim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.text);
        EXPECT_THAT(Check(), ElementsAre(HasSubstr(c.report)));
        fs::remove(m_root / c.file);
    }
}

TEST(LayerRulesTest, MalformedRulesAreRefusedWithTheirLine) {
    for (const char* text : {"App App\n", "App: Library\nApp: View\n", "App: -ui\n"}) {
        std::string error;
        EXPECT_FALSE(LayerRules::Parse(text, error)) << text;
        EXPECT_THAT(error, HasSubstr("line ")) << text;
    }
}

TEST(LayerRulesTest, TheProjectsRulesKeepTestCodeOutOfTheProductAndTheTeacherOutOfTheSimulator) {
    std::ifstream file(std::string(CLASSROOM_SOURCE_DIR) + "/cmake/layers.txt");
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const auto rules = LayerRules::Parse(text.str(), error);
    ASSERT_TRUE(rules) << error;
    for (const char* file : {"App/main.cpp", "Library/LibNET/Udp.cpp", "Library/LibOcCustom/A.h",
                             "View/Classroom/Classroom.cpp", "Platform/UIKit/UIView.h"}) {
        const std::string rule = rules->RuleFor(file);
        EXPECT_FALSE(rule.empty()) << file;
        EXPECT_FALSE(rules->Allows(rule, "tests/support/NetSandbox.h")) << file;
        EXPECT_FALSE(rules->Allows(rule, "tools/sandbox/Sandbox.h")) << file;
    }
    for (const char* folder : {"Library", "Platform/Foundation", "Platform/Media"})
        EXPECT_TRUE(rules->ForbidsQt(rules->RuleFor(std::string(folder) + "/X.h"))) << folder;
    const std::string sim = rules->RuleFor("tools/student-sim/SimStudent.cpp");
    EXPECT_FALSE(rules->Allows(sim, "Library/LibTeacherFrame/TeacherMainWork.h"));
    EXPECT_TRUE(rules->Allows(sim, "Library/LibGroupSession/GroupMember.h"));
}

}  // namespace
