// The box's numeric "errorcode" as the text the screens show, from the table "ErrorCode" of
// the resource bundle "Cirrane". Codes above 7 read in hexadecimal as family, group, item.
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class CirraneErrorCode {
public:
    // Nothing when no row has the code; the first row with the code wins.
    static std::optional<std::string> getMessageWithErrorCode(int64_t code);
    // The key of the first row with the code (tests and the strings table's check).
    static const char* keyForCode(int64_t code);
    static size_t rowCount();
    static std::pair<int64_t, const char*> row(size_t index);
};
