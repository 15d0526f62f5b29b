#include "Library/LibTeacherFrame/AppPolicyFile.h"

#include <algorithm>
#include <array>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibTeacherFrame/DocumentFile.h"
#include "Library/LibTeacherFrame/GlobalConfig.h"

namespace {

constexpr size_t kTextFieldBytes = kAppPolicyTextUnits * 2;
// The first-made blocks: head and one rule entry, 20 bytes.
constexpr size_t kFirstBlockSize = kPolicyBlockHeadSize + kPolicyRuleSize;
// The ignore list is a small text of the application; cap what is copied from it.
constexpr size_t kMaxIgnoreListBytes = 4u << 20;

// A 100-unit UTF-16LE field; all zero when the text needs more units than that.
void WriteTextField(CByteWriter& writer, const std::string& text) {
    std::array<uint8_t, kTextFieldBytes> field{};
    const auto units = CConvertUTF::UTF8SToUTF16S(text);
    if (units.size() + 1 <= kAppPolicyTextUnits) {
        for (size_t i = 0; i < units.size(); ++i) {
            field[2 * i] = static_cast<uint8_t>(units[i]);
            field[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
        }
    }
    writer.WriteBytes(field.data(), field.size());
}

std::string ReadTextField(std::span<const uint8_t> field) {
    std::array<unsigned short, kAppPolicyTextUnits> units{};
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<unsigned short>(field[2 * i] | field[2 * i + 1] << 8);
    }
    return CConvertUTF::UTF16SToUTF8S(units.data(), static_cast<long>(units.size()));
}

uint32_t WordAt(std::span<const uint8_t> bytes, size_t offset) {
    CByteReader reader(bytes.subspan(offset));
    uint32_t value = 0;
    reader.ReadU32(value);
    return value;
}

int CheckCreate(const std::string& path, const char* name, const char* description, int ruleCount,
                uint32_t closingMask) {
    if (FileIsReadable(path)) return 1;
    std::array<uint8_t, kFirstBlockSize> block{};
    CByteWriter writer(block);
    writer.WriteU32(static_cast<uint32_t>(block.size()));
    writer.WriteU32(static_cast<uint32_t>(ruleCount));
    if (ruleCount > 0) writer.WriteU32(closingMask);  // checksum and offset stay zero
    return CAppPolicyFile::DumpPolicyFile(name, description, block, path);
}

}  // namespace

int CAppPolicyFile::CheckCreateOpenFile(const std::string& path) {
    return CheckCreate(path, kOpenPolicyName, kOpenPolicyDescription, 0, 0);
}

int CAppPolicyFile::CheckCreateWhiteListFile(const std::string& path) {
    return CheckCreate(path, kWhiteListPolicyName, kListPolicyDescription, 1,
                       kWhiteListClosingMask);
}

int CAppPolicyFile::CheckCreateBlackListFile(const std::string& path) {
    return CheckCreate(path, kBlackListPolicyName, kListPolicyDescription, 1,
                       kNewBlackListClosingMask);
}

int CAppPolicyFile::DumpPolicyFile(const std::string& name, const std::string& description,
                                   std::span<const uint8_t> block, const std::string& path) {
    std::vector<uint8_t> file(kAppPolicyHeaderSize);
    CByteWriter writer(file);
    writer.WriteU32(kAppPolicyMagic);
    writer.WriteU32(kAppPolicyVersion);
    WriteTextField(writer, name);
    WriteTextField(writer, description);
    writer.WriteU32(static_cast<uint32_t>(block.size()));
    file.insert(file.end(), block.begin(), block.end());
    PackIgnoreFileContents(file);
    return WriteFileAtomically(path, file) ? 1 : 0;
}

int CAppPolicyFile::PackIgnoreFileContents(std::vector<uint8_t>& file) {
    const std::string path = CGlobalConfig::GetUserFilePath(kIgnoreListFileName, false);
    const auto contents = ReadWholeFile(path, kMaxIgnoreListBytes);
    if (!contents) return 0;
    file.insert(file.end(), contents->begin(), contents->end());
    return 1;
}

std::vector<uint8_t> CAppPolicyFile::BuildRuleBlock(const std::vector<AppPolicyRule>& rules) {
    const size_t tableEnd = kPolicyBlockHeadSize + kPolicyRuleSize * rules.size();
    size_t size = tableEnd + 1;  // the trailing zero byte
    for (const AppPolicyRule& rule : rules) {
        if (!rule.path.empty()) size += rule.path.size() + 1;
    }
    std::vector<uint8_t> block(size);
    CByteWriter table(block);
    table.WriteU32(static_cast<uint32_t>(size));
    table.WriteU32(static_cast<uint32_t>(rules.size()));
    size_t pathOffset = tableEnd;
    for (const AppPolicyRule& rule : rules) {
        table.WriteU32(rule.mask);
        table.WriteU32(rule.checkSum);
        if (rule.path.empty()) {
            table.WriteU32(0);
            continue;
        }
        table.WriteU32(static_cast<uint32_t>(pathOffset));
        std::copy(rule.path.begin(), rule.path.end(), block.begin() + pathOffset);
        pathOffset += rule.path.size() + 1;  // terminator already zero
    }
    return block;
}

int CAppPolicyFile::InitPolicyFile(const std::string& path) {
    const auto file = ReadWholeFile(path, kMaxAppPolicyFileBytes);
    if (!file || file->size() < kAppPolicyHeaderSize) return 0;
    const std::span<const uint8_t> bytes(*file);
    if (WordAt(bytes, 0) != kAppPolicyMagic) return 0;
    const uint32_t blockSize = WordAt(bytes, 408);
    if (blockSize > bytes.size() - kAppPolicyHeaderSize || blockSize < kPolicyBlockHeadSize) {
        return 0;
    }
    const auto block = bytes.subspan(kAppPolicyHeaderSize, blockSize);
    const uint32_t ruleCount = WordAt(block, 4);
    if (ruleCount > (blockSize - kPolicyBlockHeadSize) / kPolicyRuleSize) return 0;
    m_name = ReadTextField(bytes.subspan(8, kTextFieldBytes));
    m_description = ReadTextField(bytes.subspan(8 + kTextFieldBytes, kTextFieldBytes));
    m_block.assign(block.begin(), block.end());
    m_ruleCount = ruleCount;
    return 1;
}

uint32_t CAppPolicyFile::RuleWord(int index, size_t word) const {
    if (index < 0 || static_cast<uint32_t>(index) >= m_ruleCount) return 0;
    return WordAt(m_block, kPolicyBlockHeadSize + kPolicyRuleSize * index + 4 * word);
}

uint32_t CAppPolicyFile::GetRuleMask(int index) const { return RuleWord(index, 0); }

uint32_t CAppPolicyFile::GetRuleCheckSum(int index) const { return RuleWord(index, 1); }

std::string CAppPolicyFile::GetRulePath(int index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= m_ruleCount) return {};
    const uint32_t offset = RuleWord(index, 2);
    if (offset >= m_block.size()) return {};
    // The path ends at its terminator or, in a damaged block, at the block's end.
    const auto begin = m_block.begin() + offset;
    return std::string(begin, std::find(begin, m_block.end(), uint8_t{0}));
}
