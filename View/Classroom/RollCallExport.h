// The roll-call results written to a file: fixed-width text (".txt": 160-byte records of five
// 32-byte UTF-8 fields, zero-filled, a header, then one line feed before each record) and
// semicolon-separated text (".csv": a header line, then one line per member). In the
// semicolon form every present value is quoted with its quotes doubled, so a separator or line
// break in a name cannot start a new field or row, and a value a spreadsheet would run as a
// formula (starting with =, +, -, @, a tab or a carriage return) gets a leading apostrophe; an
// absent value is written empty. In the
// fixed-width form a long value is cut on a UTF-8 character boundary.
// Plain functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RollCallRow {
    std::optional<std::string> name;
    std::optional<std::string> className;
    std::optional<std::string> studentId;
    std::optional<std::string> registerTime;
    std::optional<std::string> loginTime;
};

inline constexpr size_t kRollCallFieldSize = 32;
inline constexpr size_t kRollCallRecordSize = 5 * kRollCallFieldSize;

// One 160-byte record.
std::array<uint8_t, kRollCallRecordSize> FixedWidthRecord(const RollCallRow& row);
// The header record's row: "Name", "Class Name", "Student ID", "Register Time", "Login Time".
RollCallRow RollCallHeader();
// The whole fixed-width file.
std::vector<uint8_t> FixedWidthRollCall(const std::vector<RollCallRow>& members);

// One line of the semicolon-separated file, with its line feed.
std::string SeparatedLine(const RollCallRow& row);
inline constexpr const char* kSeparatedHeader =
    "Name;Class Name;Student ID;Register Time;Login Time\n";

// The longest prefix of `text` of at most `limit` bytes that ends on a character boundary.
std::string CutUtf8(const std::string& text, size_t limit);
