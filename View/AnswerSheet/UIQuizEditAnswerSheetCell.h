// The answer list's edit cells: one editor per question kind on a common base that shows the
// question's number and the selection colour. A cell holds no answer: the list fills it from
// the stored answer, and the cell reports each input to its delegate (the list), which
// changes the answer and gives the cell its new state. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"

class UIQuizEditAnswerSheetCell : public UITableViewCell {
public:
    static constexpr CGFloat kLabelX = 4, kLabelWidth = 35, kEditorX = 45;

    UITableViewCell* initWithStyleReuseIdentifier(UITableViewCellStyle style,
                                                  const std::string& reuseIdentifier) override;
    // The row: reported with every input, shown as "row + 1.".
    void setIndex(int32_t row);
    int32_t index() const { return _iCellIndex; }
    void setSelectedAnimated(bool selected, bool animated) override;
    void layoutSubviews() override;
    virtual CGFloat getHeight() const = 0;
    UILabel* numberLabel() const { return m_labelTag.get(); }

protected:
    virtual void initData() {}
    virtual void initUI() {}
    virtual void layoutView() = 0;
    // Makes the number label and adds it to the cell.
    void addNumberLabel();
    // The label at the left over the given height.
    void placeNumberLabel(CGFloat height);
    // Keeps the cell's origin and width, with the given height.
    void setHeight(CGFloat height);

    fnd::Ref<UILabel> m_labelTag;
    int32_t _iCellIndex = 0;
};
