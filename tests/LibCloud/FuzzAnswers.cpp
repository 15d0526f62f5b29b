// Fuzz target: one box answer through the JSON reader and every answer model, as the client
// and the screens read it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Library/LibCloud/CloudModels.h"
#include "Library/LibCloud/HttpTransport.h"
#include "Library/LibCloud/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json::Value answer;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (cloudjson::readJson(text, HttpTransport::kMaxAnswerBytes, answer) !=
        cloudjson::JsonError::None) {
        return 0;
    }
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
