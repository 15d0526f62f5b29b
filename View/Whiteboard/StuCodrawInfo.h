// stuCodrawInfo: one student of the teacher's whiteboard pages: the member, its tick in the
// co-draw dialog (or its choice on the pages), its co-draw grant and its latest thumbnail.
// The picker's cells observe mbChecked and thumbnailImage. Kept by the entry lists of the
// teacher's whiteboard views; main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Platform/Foundation/KeyValueObserving.h"

class stuCodrawInfo : public NSObject {
public:
    static constexpr const char* kCheckedKey = "mbChecked";
    static constexpr const char* kThumbnailKey = "thumbnailImage";

    FND_PROPERTY(bool, mbShare, setMbShare, false)
    FND_PROPERTY(bool, mbChecked, setMbChecked, false)
    FND_PROPERTY(fnd::Ref<MemberInfo>, stuMember, setStuMember, nullptr)
    FND_PROPERTY(fnd::Ref<UIImage>, thumbnailImage, setThumbnailImage, nullptr)
};

// An entry list that several views show and change in place.
using CodrawStudents = std::vector<fnd::Ref<stuCodrawInfo>>;
using SharedCodrawStudents = std::shared_ptr<CodrawStudents>;
