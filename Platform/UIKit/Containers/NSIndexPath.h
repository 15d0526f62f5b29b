// NSIndexPath: a (section, row) pair addressing a table row or a collection item. A value.
#pragma once

#include "Platform/Foundation/Value.h"

#include <compare>

struct NSIndexPath {
    NSInteger sectionIndex = 0;
    NSInteger rowIndex = 0;

    static NSIndexPath indexPathForRowInSection(NSInteger row, NSInteger section) {
        return {section, row};
    }
    static NSIndexPath indexPathForItemInSection(NSInteger item, NSInteger section) {
        return {section, item};
    }
    NSInteger section() const { return sectionIndex; }
    NSInteger row() const { return rowIndex; }
    NSInteger item() const { return rowIndex; }
    auto operator<=>(const NSIndexPath&) const = default;
};
