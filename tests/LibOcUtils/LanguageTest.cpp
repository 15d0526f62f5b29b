// The language table: which folder is chosen, how strings.xml entries are read (duplicates,
// lists, malformed entries) and what a missing key answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Library/LibOcUtils/Language.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibOcUtils/BundleFixture.h"

namespace {

using oc::test::writeFile;
using Strings = std::vector<std::string>;

class LanguageTest : public fnd::test::MainLoopTest {
protected:
    // A fresh bundle folder per call, so no cached string table is shared between cases.
    std::string newBundle() {
        const std::string path = tempRoot() + "/bundle" + std::to_string(++m_bundles);
        std::filesystem::create_directories(path);
        return path;
    }
    std::string xml(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>" + body + "</resources>\n";
    }

private:
    int m_bundles = 0;
};

TEST_F(LanguageTest, FolderComesFromTheDefaultTableWithValuesAsFallback) {
    struct Case {
        const char* name;
        const char* table;   // Localizable.strings, none when empty
        const char* folder;  // the folder made in the bundle
        const char* expectedFolder;
        bool english;
    };
    const Case cases[] = {
        {"named folder", "\"class_room_manual_fold_name\" = \"fr\";", "fr", "fr", false},
        {"named folder missing", "\"class_room_manual_fold_name\" = \"fr\";", "values", "values",
         true},
        {"no key: folder named by the key", "", "class_room_manual_fold_name",
         "class_room_manual_fold_name", false},
        {"no key, no folder", "", "values", "values", true},
    };
    for (const Case& c : cases) {
        const std::string bundle = newBundle();
        if (*c.table) writeFile(bundle, "en.lproj/Localizable.strings", c.table);
        writeFile(bundle, std::string(c.folder) + "/strings.xml",
                  xml(std::string("<string name=\"where\">") + c.folder + "</string>"));
        Language language(NSBundle::bundleWithPath(bundle));
        EXPECT_EQ(bundle + "/" + c.expectedFolder, language.languageFileDir()) << c.name;
        EXPECT_EQ(c.english ? std::optional<std::string>("en") : std::nullopt,
                  language.localeIdentifier())
            << c.name;
        EXPECT_EQ(c.expectedFolder, language.stringWithKey("where")) << c.name;
    }
}

TEST_F(LanguageTest, EntriesAreReadWithLaterKeysWinningAndBadEntriesSkipped) {
    const std::string bundle = newBundle();
    writeFile(bundle, "values/strings.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<anything>"
              "<string name=\"twice\">first</string>"
              "<string name=\"twice\">second</string>"
              "<string key=\"other attribute\">counts</string>"
              "<string-array name=\"days\"><item>Mon</item><x>Tue</x><item/><item>Wed</item>"
              "</string-array>"
              "<string-array name=\"none\"></string-array>"
              "<string name=\"no text\"></string>"
              "<string>no key</string>"
              "<string name=\"bad\">\xC3\x28</string>"
              "<string name=\"\xFF\">bad key</string>"
              "<integer name=\"other element\">1</integer>"
              "<string name=\"kept\">a &amp; \xE4\xBD\xA0</string>"
              "</anything>");
    Language language(NSBundle::bundleWithPath(bundle));
    struct TextCase {
        const char* key;
        const char* text;
    };
    const TextCase texts[] = {
        {"twice", "second"},
        {"other attribute", "counts"},
        {"kept", "a & \xE4\xBD\xA0"},
        {"no text", "no text"},
        {"bad", "bad"},
        {"other element", "other element"},
        {"days", "days"},  // a list answers its key as a text
        {"missing", "missing"},
    };
    for (const TextCase& c : texts) EXPECT_EQ(c.text, language.stringWithKey(c.key)) << c.key;

    EXPECT_EQ((Strings{"Mon", "Tue", "Wed"}), language.stringsWithKey("days"));
    EXPECT_EQ(Strings{}, language.stringsWithKey("none"));
    EXPECT_EQ(Strings{"twice"}, language.stringsWithKey("twice"));  // a text is not a list
    EXPECT_EQ(Strings{"missing"}, language.stringsWithKey("missing"));
}

TEST_F(LanguageTest, UnreadableFileLeavesTheTableEmpty) {
    enum class Kind { Missing, Folder, Text };
    struct Case {
        const char* name;
        Kind kind;
        const char* body;
    };
    const Case cases[] = {
        {"missing", Kind::Missing, ""},
        {"a folder in its place", Kind::Folder, ""},
        {"truncated", Kind::Text, "<resources><string name=\"a\">x"},
        {"not XML", Kind::Text, "not xml at all"},
    };
    for (const Case& c : cases) {
        const std::string bundle = newBundle();
        if (c.kind == Kind::Folder)
            std::filesystem::create_directories(bundle + "/values/strings.xml");
        if (c.kind == Kind::Text) writeFile(bundle, "values/strings.xml", c.body);
        Language language(NSBundle::bundleWithPath(bundle));
        EXPECT_EQ("a", language.stringWithKey("a")) << c.name;
        EXPECT_EQ(Strings{"a"}, language.stringsWithKey("a")) << c.name;
    }
}

TEST_F(LanguageTest, AnotherPathReplacesTheTableAndTheSamePathKeepsIt) {
    const std::string bundle = newBundle();
    const std::string first =
        writeFile(bundle, "values/strings.xml", xml("<string name=\"a\">one</string>"));
    const std::string second =
        writeFile(bundle, "other/strings.xml", xml("<string name=\"b\">two</string>"));
    Language language(NSBundle::bundleWithPath(bundle));
    EXPECT_EQ(first, language.languageFilePath());

    writeFile(bundle, "values/strings.xml", xml("<string name=\"a\">changed</string>"));
    language.setLanguageFilePath(first);
    language.setLanguageFilePath("");
    EXPECT_EQ("one", language.stringWithKey("a"));  // neither call read the file again

    language.setLanguageFilePath(second);
    EXPECT_EQ(second, language.languageFilePath());
    EXPECT_EQ("a", language.stringWithKey("a"));
    EXPECT_EQ("two", language.stringWithKey("b"));
}

}  // namespace
