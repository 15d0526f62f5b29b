// The history browser's model: one stored page in the grid (canvasItem, whose tick is
// observable) and one age group of pages (canvasGroupInfo) with its row arithmetic: a heading
// row, then the pages in rows of the group's column count. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/KeyValueObserving.h"

class canvasItem : public NSObject {
public:
    static constexpr const char* kCheckedKey = "checked";

    fnd::Ref<UIImage> thumbnail;
    int recordId = 0;
    FND_PROPERTY(bool, checked, setChecked, false)
};

class canvasGroupInfo : public NSObject {
public:
    std::vector<fnd::Ref<canvasItem>> arrayItems;
    int nColoumn = 1;
    int groupNo = 0;
    std::string groupName;
    int nFirstRow = 0, nEndRow = 0;

    void addItem(fnd::Ref<canvasItem> item);
    // Positions past the end append.
    void addItemAtPos(fnd::Ref<canvasItem> item, size_t pos);
    void removeItemWithRecord(int record);
    bool itemIsInGroup(const canvasItem* item) const;
    canvasItem* getItemAtIndex(size_t index) const;
    // The heading row plus the rows the pages fill.
    size_t rowCount() const;
    void setColoumnCount(int columns) { nColoumn = columns; }
    int firstRow() const { return 0; }
    int endRow() const { return 0; }
};
