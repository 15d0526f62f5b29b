#include "View/Classroom/RollCallExport.h"

#include <algorithm>
#include <cstring>
#include <string_view>

std::string CutUtf8(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t end = limit;
    // Step back over continuation bytes so the cut falls before a lead byte.
    while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::array<uint8_t, kRollCallRecordSize> FixedWidthRecord(const RollCallRow& row) {
    std::array<uint8_t, kRollCallRecordSize> record{};
    const std::optional<std::string>* fields[5] = {&row.name, &row.className, &row.studentId,
                                                   &row.registerTime, &row.loginTime};
    for (size_t i = 0; i < 5; ++i) {
        if (!fields[i]->has_value()) continue;
        const std::string value = CutUtf8(**fields[i], kRollCallFieldSize);
        std::memcpy(record.data() + i * kRollCallFieldSize, value.data(), value.size());
    }
    return record;
}

RollCallRow RollCallHeader() {
    return {"Name", "Class Name", "Student ID", "Register Time", "Login Time"};
}

std::vector<uint8_t> FixedWidthRollCall(const std::vector<RollCallRow>& members) {
    std::vector<uint8_t> file;
    const auto header = FixedWidthRecord(RollCallHeader());
    file.insert(file.end(), header.begin(), header.end());
    file.push_back('\n');
    for (const RollCallRow& row : members) {
        file.push_back('\n');
        const auto record = FixedWidthRecord(row);
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

namespace {
// A cell a spreadsheet would run as a formula starts with one of these; a leading apostrophe
// makes it text.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

std::string Quoted(const std::optional<std::string>& value) {
    if (!value) return {};
    std::string out = "\"";
    if (!value->empty() && kFormulaStarts.find(value->front()) != std::string_view::npos)
        out += '\'';
    for (char c : *value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}
}  // namespace

std::string SeparatedLine(const RollCallRow& row) {
    return Quoted(row.name) + ";" + Quoted(row.className) + ";" + Quoted(row.studentId) + ";" +
           Quoted(row.registerTime) + ";" + Quoted(row.loginTime) + "\n";
}
