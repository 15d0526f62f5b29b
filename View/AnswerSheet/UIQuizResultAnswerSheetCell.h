// The result list's cells: one per question kind on a common base that shows the row's
// number on the left and the points given on the right. Each kind draws the student's answer
// and, to its right, the correct one; the list hides the correct side where the two agree. A
// cell taken back for reuse returns to the state of a new one. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Library/LibOcCustom/BaseViews.h"

class UIQuizResultAnswerSheetCell : public UITableViewCell {
public:
    static constexpr CGFloat kLabelX = 4, kLabelWidth = 35, kStudentX = 45, kCorrectX = 500;
    static constexpr CGFloat kScoreWidth = 80;

    UITableViewCell* initWithStyleReuseIdentifier(UITableViewCellStyle style,
                                                  const std::string& reuseIdentifier) override;
    // Shown as "row + 1.".
    void setIndex(int32_t row);
    // Stored and shown in the score format; a negative score counts as 0.
    void setScore(int32_t score);
    int32_t score() const { return _iQsScore; }
    virtual CGFloat getHeight() const = 0;
    virtual void hideTeaAns() = 0;
    void layoutSubviews() override;
    void prepareForReuse() override;

    UILabel* numberLabel() const { return m_labelTag.get(); }
    UILabel* scoreLabel() const { return m_labelScore.get(); }

protected:
    virtual void initData() {}
    virtual void initUI() {}
    virtual void layoutView() = 0;
    // Back to a new cell's answers: the correct side visible, no texts, marks or picture.
    virtual void clearAnswers() = 0;
    // The number label and the score label, made once and added to the cell.
    void addLabels();
    // The number at the left and the score at the right edge, over the given height.
    void placeLabels(CGFloat height);
    // Keeps the cell's origin and width, with the given height.
    void setHeight(CGFloat height);
    // An answer's text: left aligned, wrapped over any number of lines, in the colour.
    static fnd::Ref<BaseLabel> answerLabel(fnd::Ref<UIColor> colour);

    fnd::Ref<UILabel> m_labelTag;
    fnd::Ref<UILabel> m_labelScore;
    int32_t _iCellIndex = 0;
    int32_t _iQsScore = 0;
};
