#include "Library/LibCloud/CMSDataModelMgr.h"

#include <json/writer.h>

Json::Value CMSDataModelMgr::toJson() const {
    Json::Value out(Json::objectValue);
    out["dealType"] = Json::Int64(dealType);
    Json::Value members(Json::arrayValue);
    for (const ClassMember& m : memberList) members.append(m.toJson());
    out["memberList"] = members;
    return out;
}

std::string CMSDataModelMgr::getRelativeURLStr() {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    dataDic["data"] = Json::writeString(writer, toJson());
    return "cms/operate-student";
}
