#include "View/Whiteboard/HistoryGalleryItems.h"

#include <algorithm>
#include <utility>

void canvasGroupInfo::addItem(fnd::Ref<canvasItem> item) {
    if (item) arrayItems.push_back(std::move(item));
}

void canvasGroupInfo::addItemAtPos(fnd::Ref<canvasItem> item, size_t pos) {
    if (!item) return;
    arrayItems.insert(
        arrayItems.begin() + static_cast<std::ptrdiff_t>(std::min(pos, arrayItems.size())),
        std::move(item));
}

void canvasGroupInfo::removeItemWithRecord(int record) {
    const auto found = std::find_if(arrayItems.begin(), arrayItems.end(),
                                    [record](const auto& i) { return i->recordId == record; });
    if (found != arrayItems.end()) arrayItems.erase(found);
}

bool canvasGroupInfo::itemIsInGroup(const canvasItem* item) const {
    return std::any_of(arrayItems.begin(), arrayItems.end(),
                       [item](const auto& i) { return i.get() == item; });
}

canvasItem* canvasGroupInfo::getItemAtIndex(size_t index) const {
    return index < arrayItems.size() ? arrayItems[index].get() : nullptr;
}

size_t canvasGroupInfo::rowCount() const {
    if (arrayItems.empty()) return 1;
    const size_t columns = static_cast<size_t>(std::max(1, nColoumn));
    return (arrayItems.size() + columns - 1) / columns + 1;
}
