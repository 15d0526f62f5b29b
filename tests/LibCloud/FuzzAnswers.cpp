// Fuzz target: one box answer through the JSON reader and every answer model, as the client
// and the screens read it.
#include <json/reader.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Library/LibCloud/CloudModels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json::Value answer;
    Json::Reader reader;
    const char* text = reinterpret_cast<const char*>(data);
    if (!reader.parse(text, text + size, answer, false)) return 0;
    cloudjson::integer(answer, "errorcode");
    CloudBaseResponse::fromJson(answer);
    WhiteListResp::fromJson(answer);
    DeviceMgrResp::fromJson(answer);
    SMBAccountInfo::fromJson(answer);
    ClassMember::fromJson(answer).toJson();
    CloudBoxInfo::fromJson(answer);
    if (answer.isObject() && answer["list"].isArray()) {
        for (const Json::Value& item : answer["list"]) SMBAccountInfo::fromJson(item);
    }
    return 0;
}
