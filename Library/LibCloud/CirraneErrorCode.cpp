#include "Library/LibCloud/CirraneErrorCode.h"

#include <array>
#include <string>

#include "Platform/Foundation/Bundle.h"

namespace {

struct Row {
    int64_t code;
    const char* key;
};

// In the box's order; 0x302005 stands twice and the first row is the one found.
constexpr std::array<Row, 110> kRows = {{
    {0x000001, "error1"},       {0x000002, "error2"},       {0x000003, "error3"},
    {0x000004, "error4"},       {0x000005, "error5"},       {0x000006, "error6"},
    {0x000007, "error7"},       {0x102001, "error_1_1"},    {0x102002, "error_1_2"},
    {0x102003, "error_1_3"},    {0x102004, "error_1_4"},    {0x102005, "error_1_4"},
    {0x102006, "error_1_6"},    {0x102007, "error_1_7"},    {0x102008, "error_1_8"},
    {0x102009, "error_1_9"},    {0x105001, "error_1_10"},   {0x105002, "error_1_11"},
    {0x105003, "error_1_12"},   {0x105004, "error_1_13"},   {0x105005, "error_1_14"},
    {0x105006, "error_1_15"},   {0x107001, "error_1_16"},   {0x107002, "error_1_17"},
    {0x108001, "error_1_18"},   {0x109001, "error_1_19"},   {0x109002, "error_1_20"},
    {0x110001, "error_1_21"},   {0x110002, "error_1_21"},   {0x110003, "error_1_21"},
    {0x110004, "error_1_21"},   {0x111001, "error_1_22"},   {0x112001, "error_1_10"},
    {0x112002, "error_1_23"},   {0x112003, "error_1_24"},   {0x113001, "ErrorDefault"},
    {0x113002, "ErrorDefault"}, {0x115001, "error_1_10"},   {0x115002, "ErrorDefault"},
    {0x115003, "error_1_1"},    {0x115004, "error_1_14"},   {0x115005, "ErrorDefault"},
    {0x115006, "error_1_25"},   {0x115007, "error_1_26"},   {0x116001, "ErrorDefault"},
    {0x116002, "ErrorDefault"}, {0x117001, "error_1_10"},   {0x117002, "error_1_25"},
    {0x117003, "error_1_1"},    {0x117004, "error_1_14"},   {0x117005, "error_1_27"},
    {0x118001, "ErrorDefault"}, {0x118002, "ErrorDefault"}, {0x119001, "error_1_10"},
    {0x119002, "error_1_11"},   {0x119003, "error_1_4"},    {0x119004, "error_1_4"},
    {0x119005, "ErrorDefault"}, {0x119006, "error_1_12"},   {0x119007, "error_1_13"},
    {0x119008, "error_1_14"},   {0x119009, "error_1_15"},   {0x120001, "ErrorDefault"},
    {0x120002, "ErrorDefault"}, {0x202001, "error_2_1"},    {0x202002, "error_2_2"},
    {0x202003, "error_2_3"},    {0x202004, "error_2_4"},    {0x202005, "error_2_5"},
    {0x203001, "error_2_1"},    {0x203002, "error_2_2"},    {0x203003, "error_2_3"},
    {0x203004, "error_2_6"},    {0x203005, "error_2_7"},    {0x203006, "error_2_8"},
    {0x204001, "error_2_9"},    {0x204002, "error_2_10"},   {0x204003, "error_2_11"},
    {0x302001, "error_2_1"},    {0x302002, "error_2_2"},    {0x302003, "error_2_3"},
    {0x302004, "error_3_1"},    {0x302005, "error_3_2"},    {0x302005, "error_3_3"},
    {0x303001, "error_2_1"},    {0x303002, "error_2_2"},    {0x303003, "error_2_3"},
    {0x303004, "error_2_6"},    {0x303005, "error_3_4"},    {0x303006, "error_3_5"},
    {0x303007, "error_3_3"},    {0x304001, "error_3_6"},    {0x304002, "error_2_10"},
    {0x304003, "error_2_11"},   {0x402001, "ErrorDefault"}, {0x402002, "ErrorDefault"},
    {0x402003, "error_4_1"},    {0x402004, "error_4_2"},    {0x403001, "ErrorDefault"},
    {0x403002, "error_4_1"},    {0x403003, "error_4_3"},    {0x404001, "ErrorDefault"},
    {0x404002, "ErrorDefault"}, {0x404003, "error_4_1"},    {0x404004, "error_4_4"},
    {0x405001, "ErrorDefault"}, {0x405002, "error_4_5"},    {0x405003, "ErrorDefault"},
    {0x406001, "ErrorDefault"}, {0x407001, "ErrorDefault"},
}};

}  // namespace

const char* CirraneErrorCode::keyForCode(int64_t code) {
    for (const Row& row : kRows) {
        if (row.code == code) return row.key;
    }
    return nullptr;
}

size_t CirraneErrorCode::rowCount() { return kRows.size(); }

std::pair<int64_t, const char*> CirraneErrorCode::row(size_t index) {
    return {kRows.at(index).code, kRows.at(index).key};
}

std::optional<std::string> CirraneErrorCode::getMessageWithErrorCode(int64_t code) {
    const char* key = keyForCode(code);
    if (!key) return std::nullopt;
    auto path = NSBundle::mainBundle()->pathForResourceOfType("Cirrane", "bundle");
    NSBundle* bundle = path ? NSBundle::bundleWithPath(*path) : nullptr;
    if (!bundle) return std::string();
    std::string text = bundle->localizedStringForKeyValueTable(key, "", "ErrorCode");
    // A key the table lacks comes back as itself: report nothing so the box's message shows.
    return text == key ? std::string() : text;
}
