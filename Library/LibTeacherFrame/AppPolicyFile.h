// CAppPolicyFile: reader and writer of the application policy files ("FPPA" header, rule
// block, then the ignore list "ProcCheck.ini" appended unchanged) that students fetch from
// the teacher. The static operations create missing files and write whole files (temporary
// file, then rename); an object loads one file once and answers questions about its rules.
// Every count and offset of a loaded file is checked against its size.
// Main thread of the teacher core; objects are short-lived locals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr uint32_t kAppPolicyMagic = 0x41505046;  // the bytes "FPPA"
inline constexpr uint32_t kAppPolicyVersion = 0x00010000;
inline constexpr size_t kAppPolicyHeaderSize = 412;
inline constexpr size_t kAppPolicyTextUnits = 100;  // name and description, terminator included
inline constexpr size_t kPolicyBlockHeadSize = 8;   // block size, rule count
inline constexpr size_t kPolicyRuleSize = 12;       // mask, checksum, path offset
// Policy files are a few kilobytes plus the ignore list; larger is not one of ours.
inline constexpr size_t kMaxAppPolicyFileBytes = 16u << 20;

inline constexpr uint32_t kWhiteListRuleMask = 0x80000009;
inline constexpr uint32_t kBlackListRuleMask = 0x80000008;
inline constexpr uint32_t kWhiteListClosingMask = 0x80000002;
inline constexpr uint32_t kNewBlackListClosingMask = 0x80000003;
inline constexpr uint32_t kEditedBlackListClosingMask = 3;

inline constexpr const char* kIgnoreListFileName = "ProcCheck.ini";

// Names and descriptions of the three policies; the black list carries the white list's text.
inline constexpr const char* kOpenPolicyName = "Open";
inline constexpr const char* kWhiteListPolicyName = "White list";
inline constexpr const char* kBlackListPolicyName = "Black list";
inline constexpr const char* kOpenPolicyDescription = "Can execute any application";
inline constexpr const char* kListPolicyDescription = "Can execute the applications in white list";

// One rule as an edit writes it; an empty path is written with offset 0 (the closing rule).
struct AppPolicyRule {
    uint32_t mask = 0;
    uint32_t checkSum = 0;
    std::string path;
};

class CAppPolicyFile {
public:
    CAppPolicyFile() = default;

    // Leave a readable file untouched (1); otherwise create it as first made (1), or 0.
    static int CheckCreateOpenFile(const std::string& path);
    static int CheckCreateWhiteListFile(const std::string& path);
    static int CheckCreateBlackListFile(const std::string& path);

    // Writes header, block and ignore list over path; 0 when the file cannot be written.
    static int DumpPolicyFile(const std::string& name, const std::string& description,
                              std::span<const uint8_t> block, const std::string& path);

    // Appends the bytes of the internal files folder's "ProcCheck.ini"; 0 when it is missing.
    static int PackIgnoreFileContents(std::vector<uint8_t>& file);

    // A block as edits write it: the rule entries, the paths packed in rule order, each with
    // its terminator, then one trailing zero byte.
    static std::vector<uint8_t> BuildRuleBlock(const std::vector<AppPolicyRule>& rules);

    // 1 when the file has an "FPPA" header and its whole rule block, whose rule table fits.
    int InitPolicyFile(const std::string& path);

    // Rule count with the closing rule. Rules outside it read as mask 0 and an empty path.
    int GetRuleCount() const { return static_cast<int>(m_ruleCount); }
    std::string GetRulePath(int index) const;
    uint32_t GetRuleMask(int index) const;
    uint32_t GetRuleCheckSum(int index) const;

    const std::string& PolicyName() const { return m_name; }
    const std::string& PolicyDescription() const { return m_description; }

private:
    uint32_t RuleWord(int index, size_t word) const;

    std::vector<uint8_t> m_block;
    uint32_t m_ruleCount = 0;
    std::string m_name;
    std::string m_description;
};
