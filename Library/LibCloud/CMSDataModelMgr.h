// The class-model upload: the members of the loaded class, added (1) or deleted (2), sent as
// one JSON text in the field "data" to http://<box>/cms/operate-student, without a token.
// Thread: main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Library/LibCloud/CloudBaseReq.h"
#include "Library/LibCloud/CloudModels.h"

class CMSDataModelMgr : public CloudBaseReq {
public:
    int64_t dealType = 1;
    std::vector<ClassMember> memberList;

    CLOUD_REQUEST_NAME(CMSDataModelMgr)
    std::string getHttpMethod() const override { return getMethod(); }
    std::string getRelativeURLStr() override;
    Json::Value toJson() const;  // only dealType and memberList
};
