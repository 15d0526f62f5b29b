// Told by the result views (the result list, the quiz paper in result mode) the student's total
// score once they have added it up.
#pragma once

#include <cstdint>

class ASResultListDelegate {
public:
    virtual ~ASResultListDelegate() = default;
    virtual void updateResultTitleScoreWith(int32_t score) = 0;
};
