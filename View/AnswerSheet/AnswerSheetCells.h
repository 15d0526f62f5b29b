// What the answer list and the result list share about their cells: the reuse identifiers of
// the five kinds, taking a cell of a kind from the table's reuse queue (or making one), the
// empty row of a kind without a cell, and the framed thumbnail of a handwriting answer.
// Main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/UIKit.h"

namespace answersheet {

inline constexpr const char* kCellChoice = "CellChoice";
inline constexpr const char* kCellTrueFalse = "CellTrueFalse";
inline constexpr const char* kCellCompletion = "CellCompletion%d";  // the blank count
inline constexpr const char* kCellEssay = "CellEssay";
inline constexpr const char* kCellHandWritting = "CellHandWritting";

// A cell of the class from the reuse queue, or a new one; `made` says which.
template <class Cell>
fnd::Ref<Cell> dequeueCell(UITableView* table, const std::string& identifier, bool& made) {
    fnd::Ref<UITableViewCell> reused = table->dequeueReusableCellWithIdentifier(identifier);
    fnd::Ref<Cell> cell(dynamic_cast<Cell*>(reused.get()));
    made = !cell;
    if (made) {
        cell = fnd::make<Cell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, identifier);
    }
    return cell;
}

// The row of a question of no known kind: an empty cell (its height is 0).
fnd::Ref<UITableViewCell> emptyCell(UITableView* table);

// The picture of a handwriting answer: fitted, framed in light blue, taking touches.
fnd::Ref<UIImageView> handwritingThumbnail();
// The handwriting answer stored at `path`, reduced to fit `box` keeping its thin strokes; none
// when it cannot be read.
fnd::Ref<UIImage> handwritingThumbnailPicture(const std::string& path, CGSize box);

}  // namespace answersheet
