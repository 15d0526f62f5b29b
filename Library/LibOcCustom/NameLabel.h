// NameLabel: a label showing a student's name on one line; a name too long for it is cut where
// it differs from the names its neighbours show (cutNameApart), so no cut makes two students
// read alike. text() stays the whole name. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseViews.h"

class NameLabel : public BaseLabel {
public:
    // The names shown on the same page, asked each time the label draws.
    using Neighbours = std::function<std::vector<std::string>()>;
    void setNeighbours(Neighbours neighbours);

    // The name as the label draws it at its width.
    std::string shownText() const;
    void drawTextInRect(CGRect rect) override;

private:
    std::string shownTextIn(CGFloat width) const;

    Neighbours m_neighbours;
};
