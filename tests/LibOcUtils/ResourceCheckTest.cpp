// The resource check: every text key the sources look up has a text in its table, and every
// key used as a format carries exactly the placeholders its callers fill. A screen that adds
// a format key adds its row to kFormatKeys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Library/LibOcUtils/Language.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

namespace fs = std::filesystem;

const std::string kRoot = CLASSROOM_SOURCE_DIR;

// Keys used as formats and the placeholders their callers fill, in order.
struct FormatKey {
    const char* key;
    std::vector<std::string> placeholders;
};
const FormatKey kFormatKeys[] = {
    {"toast_no_student_login", {"%@"}},                    // the function's name
    {"toast_demo_student_left", {"%@"}},                   // the demonstrated student's name
    {"frm_message_not_delivered_count", {"%ld", "%ld"}},   // not reached yet, all
    {"whiteboard_detail_info", {"%s"}},                    // the student's name
    {"whiteboard_no_board", {"%s"}},                       // the student whose board never came
    {"frm_login_new_class_name", {"%d"}},                  // the class number
    {"frm_login_manage_account", {"%@"}},                  // the account's name
    {"toast_handup", {"%@"}},                              // the student's name
    {"file_collect_request_now", {"%@"}},                  // the student's name
    {"dlg_wait_connect_count", {"%d"}},                    // the number of students waiting
    {"frm_opt_network_transmission_rate_format", {"%d"}},  // the rate in kbit/s
    {"frm_opt_file_receiving_size_format", {"%d"}},        // the size limit in MiB
    {"frm_opt_file_receiving_count_format", {"%d"}},       // the number of files
    {"frm_message_sendto", {"%@"}},                        // whom the message goes to
    // The monitored student's name.
    {"frm_monitor_view_you_monitor", {"%@"}},
    {"frm_filecast_student_disconnected_when_filecast", {"%@"}},
    {"frm_registerstudent_login_info", {"%ld", "%ld", "%ld"}},
    {"dlg_policy_app_member_policy_control_title", {"%@"}},  // the student's name
    {"frm_policy_app_application_infos", {"%ld"}},           // the number of applications
    {"frm_policy_app_application_owners", {"%ld"}},          // the number of students
    {"file_collect_submit_now", {"%@"}},                     // the student's name
    // The files received and the files requested.
    {"frm_filereceive_status_finished", {"%d", "%d"}},
    // The progress text, then the files received and requested.
    {"frm_filereceive_status_submitting", {"%@", "%d", "%d"}},
    {"IDS_ANSWERSHEET_STUDENT_SCORE", {"%d"}},             // the student's score
    {"IDS_ANSWER_NOANSWERCOUNT", {"%d"}},                  // the number of unanswered questions
    {"IDS_ANSWERSHEET_SEND_FAILED", {"%d"}},               // the question's number
    {"frm_filecast_open_failed", {"%@"}},                  // the file's name
    {"frm_whiteboard_title_state", {"%@"}},                // the student frame's state text
    {"frm_whiteboard_demo_other", {"%@"}},                 // the demonstrated student's name
    {"file_damaged_kept", {"%@", "%@"}},                   // what the file holds, its kept name
    {"file_in_the_way_kept", {"%@", "%@", "%@"}},          // that file, what stood there, kept name
    {"frm_login_delete_class_prompt", {"%@"}},             // the class's name
    {"toast_menu_held", {"%@", "%@"}},                     // the running function, the one pressed
    {"toast_menu_held_rollcall", {"%@"}},                  // the function pressed
    {"toast_silence_members", {"%@"}},                     // the students' names
    {"toast_unsilence_members", {"%@"}},                   // the students' names
    {"register_export_file_name", {"%@", "%@"}},           // the class, the day
    {"register_export_file_name_day", {"%@"}},             // the day
    {"register_export_saved", {"%@"}},                     // the file's path
    {"register_export_failed", {"%@"}},                    // the file's path
    {"file_open_no_application", {"%@", "%@"}},            // the file's name, its type
    {"file_count_many", {"%d"}},                           // the number of files
    {"frm_message_left", {"%ld"}},                         // the characters that still fit
    {"frm_policy_app_current_application_named", {"%@"}},  // the application's name
    {"IDS_QUIZ_PAGE_NOT_SHOWN", {"%d"}},                   // the page's number
    {"IDS_QUIZ_PAPER_REFUSED", {"%d"}},                    // the most questions a paper may hold
    {"whiteboard_export_file_name", {"%@"}},               // the day
    {"whiteboard_export_saved_page", {"%@"}},              // the picture's path
    {"whiteboard_export_saved_pages", {"%@", "%@", "%@", "%@"}},  // count, folder, first, last
    {"whiteboard_export_page_unreadable", {"%@"}},                // the page's name
    {"whiteboard_export_failed", {"%@"}},                         // the picture's path
    {"frm_filecast_member_percent", {"%@", "%d"}},                // a student's name, its percent
    {"frm_filecast_names_and_more", {"%@", "%d"}},                // the first names, how many more
    {"frm_filecast_sent_to_some", {"%d", "%d", "%@"}},            // reached, recipients, who missed
    {"frm_filereceive_status_interrupted", {"%d", "%d"}},         // files received, files handed in
    {"frm_monitor_view_silent", {"%@"}},                          // the student's name
    {"register_export_refused", {"%@"}},                          // the file's name
    {"register_export_replace", {"%@"}},                          // the file's name
    {"save_as_refused", {"%@"}},                                  // the file's name
    {"toast_function_not_started", {"%@"}},                       // the function's name
};

// The conversions of a printf-style format with %@, in order; "%%" is not one.
std::vector<std::string> placeholdersOf(const std::string& format) {
    static const std::regex conversion(
        R"(%(?:\d+\$)?[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|q|j|z|t)?([@diouxXeEfgGcsp%]))");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(format.begin(), format.end(), conversion);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[1] != "%") found.push_back(it->str());
    }
    return found;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> table(const std::string& name) {
    const fs::path path = fs::path(kRoot) / "Resources/en.lproj" / (name + ".strings");
    return fnd::parseStringsTable(readText(path), path.string());
}

// One lookup found in the sources: the table ("" the default, "strings.xml" the language
// table) and the key, with where it was found.
struct Use {
    std::string table, key, where;
    bool asFormat = false;
};

// Literal keys, or constants given a literal in the same file, passed to the lookups.
std::vector<Use> usesIn(const fs::path& file) {
    const std::string source = readText(file);
    // Most files look nothing up; the patterns below are slow to run over them.
    if (source.find("Localized") == std::string::npos &&
        source.find("localized") == std::string::npos &&
        source.find("oemText") == std::string::npos &&
        source.find("WithKey") == std::string::npos) {
        return {};
    }
    const std::string key = R"re(("(?:[^"\\]|\\.)*"|[A-Za-z_]\w*))re";
    struct Lookup {
        std::regex pattern;
        std::string table;  // "" default; "$2": the table argument
        bool asFormat;
    };
    static const std::vector<Lookup> lookups = [&] {
        std::vector<Lookup> l;
        l.push_back(
            {std::regex(R"(\b(?:NSLocalizedString|localizedText)\s*\(\s*)" + key + R"(\s*[,)])"),
             "", false});
        l.push_back({std::regex(R"(\blocalizedFormat\s*\(\s*)" + key + R"(\s*[,)])"), "", true});
        l.push_back({std::regex(R"(\boemText\s*\(\s*)" + key + R"(\s*\))"), "oem", false});
        l.push_back({std::regex(R"re(\bNSLocalizedStringFromTable\s*\(\s*)re" + key +
                                R"re(\s*,\s*"(\w*)")re"),
                     "$2", false});
        l.push_back({std::regex(R"re(\blocalizedStringForKeyValueTable\s*\(\s*)re" + key +
                                R"re(\s*,\s*"[^"]*"\s*,\s*"(\w*)"\s*\))re"),
                     "$2", false});
        l.push_back(
            {std::regex(R"(\bstrings?WithKey\s*\(\s*)" + key + R"(\s*\))"), "strings.xml", false});
        return l;
    }();
    std::vector<Use> uses;
    for (const Lookup& lookup : lookups) {
        for (auto it = std::sregex_iterator(source.begin(), source.end(), lookup.pattern);
             it != std::sregex_iterator(); ++it) {
            std::string k = (*it)[1];
            if (k.front() == '"') {
                k = k.substr(1, k.size() - 2);
            } else {
                // A constant: its literal in this file, else a computed key the check cannot see.
                std::smatch literal;
                if (!std::regex_search(source, literal,
                                       std::regex("\\b" + k + R"re(\s*=\s*"([^"]*)")re")))
                    continue;
                k = literal[1];
            }
            std::string t = lookup.table == "$2" ? std::string((*it)[2]) : lookup.table;
            if (t == "Localizable") t.clear();
            uses.push_back({t, k, file.string(), lookup.asFormat});
        }
    }
    return uses;
}

std::vector<Use> usesInSources() {
    std::vector<Use> all;
    for (const char* folder : {"App", "View", "Library"}) {
        const fs::path base = fs::path(kRoot) / folder;
        if (!fs::exists(base)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(base)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            for (Use& use : usesIn(entry.path())) all.push_back(std::move(use));
        }
    }
    return all;
}

TEST(ResourceCheckTest, PlaceholdersAreReadAsPrintfConversions) {
    struct Case {
        const char* format;
        std::vector<std::string> placeholders;
    };
    const Case cases[] = {
        {"Class %d", {"%d"}},
        {"%@ of %ld: 100%% %.2f", {"%@", "%ld", "%.2f"}},
        {"no placeholder", {}},
        {"%1$@ and %2$d", {"%1$@", "%2$d"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.placeholders, placeholdersOf(c.format)) << c.format;
}

TEST(ResourceCheckTest, FormatKeysCarryExactlyTheirPlaceholders) {
    const auto texts = table("Localizable");
    for (const FormatKey& f : kFormatKeys) {
        const auto it = texts.find(f.key);
        ASSERT_NE(texts.end(), it) << f.key << " has no text in the default table";
        EXPECT_EQ(f.placeholders, placeholdersOf(it->second)) << f.key << " = " << it->second;
    }
}

class ResourceCheckSourcesTest : public fnd::test::MainLoopTest {};

TEST_F(ResourceCheckSourcesTest, EveryKeyTheSourcesUseHasAText) {
    const std::map<std::string, std::map<std::string, std::string>> tables = {
        {"", table("Localizable")}, {"oem", table("oem")}};
    Language language(NSBundle::bundleWithPath(kRoot + "/Resources"));
    EXPECT_EQ(kRoot + "/Resources/values", language.languageFileDir());

    std::set<std::string> formatKeys;
    for (const FormatKey& f : kFormatKeys) formatKeys.insert(f.key);

    const std::vector<Use> uses = usesInSources();
    // The check sees the lookups it must: the language folder's key is one of them.
    ASSERT_TRUE(std::any_of(uses.begin(), uses.end(),
                            [](const Use& u) { return u.key == "class_room_manual_fold_name"; }));
    for (const Use& use : uses) {
        if (use.table == "strings.xml") {
            EXPECT_TRUE(language.stringWithKey(use.key) != use.key ||
                        language.stringsWithKey(use.key) != std::vector<std::string>{use.key})
                << use.key << " (" << use.where << ") is not in values/strings.xml";
            continue;
        }
        const auto t = tables.find(use.table);
        ASSERT_NE(tables.end(), t) << "unknown table " << use.table << " in " << use.where;
        EXPECT_TRUE(t->second.count(use.key))
            << use.key << " (" << use.where << ") has no text in table '" << use.table << "'";
        if (use.asFormat) {
            EXPECT_TRUE(formatKeys.count(use.key))
                << use.key << " (" << use.where << ") is used as a format: list its placeholders";
        }
    }
}

}  // namespace

namespace {

class LocalizedTextTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        NSBundle::setMainBundlePath(kRoot + "/Resources");
    }
};

TEST_F(LocalizedTextTest, NamesFillFormatsAsArgumentsOnly) {
    EXPECT_EQ("Class 3", oc::localizedFormat("frm_login_new_class_name", 3));
    // A name that looks like a format stays text, and a missing argument prints as nothing.
    EXPECT_EQ("Manage account %s%n%@", oc::localizedFormat("frm_login_manage_account", "%s%n%@"));
    EXPECT_EQ("Manage account ", oc::localizedFormat("frm_login_manage_account"));
    EXPECT_EQ("Classroom", oc::oemText("frm_classroom_home_title_company"));
    EXPECT_EQ("no_such_key", oc::localizedText("no_such_key"));
}

}  // namespace
