// UIQuizResultCompletionCell: the result row of a completion question: for each blank its
// number, the student's text and, to the right, the correct text. The labels are built once
// the blank count is given, and a cell keeps its count for life (its reuse identifier carries
// it). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "View/AnswerSheet/UIQuizResultAnswerSheetCell.h"

class UIQuizResultCompletionCell : public UIQuizResultAnswerSheetCell {
public:
    static constexpr CGFloat kBlankHeight = 74;

    static CGFloat heightFor(int32_t blanks) { return kBlankHeight * blanks + 4; }
    CGFloat getHeight() const override { return heightFor(m_blankCount); }
    void setCurrentBlankCount(int32_t count);
    // One text per blank; any other number of texts leaves every student's line empty.
    void setStuContent(const std::vector<std::string>& texts);
    // Text i on correct line i; lines without a text stay empty.
    void setTeaContent(const std::vector<std::string>& texts);
    void hideTeaAns() override;

    int32_t blankCount() const { return m_blankCount; }
    UILabel* studentLine(int32_t i) const { return stuArrayAnswer.at(i).get(); }
    UILabel* correctLine(int32_t i) const { return teaArrayAnswer.at(i).get(); }
    UIView* correctSide() const { return m_teaContentView.get(); }

protected:
    void initUI() override;
    void layoutView() override;
    void clearAnswers() override;

private:
    static constexpr CGFloat kSideWidth = 449, kBlankTop = 4, kBlankLabelWidth = 30;
    static constexpr CGFloat kBlankLabelHeight = 70, kTextTop = 19, kTextHeight = 40;
    static constexpr CGFloat kRightMargin = 6, kTextWidthLoss = 581;

    int32_t m_blankCount = 0;
    std::vector<fnd::Ref<BaseLabel>> stuArrayLabel;
    std::vector<fnd::Ref<BaseLabel>> stuArrayAnswer;
    std::vector<fnd::Ref<BaseLabel>> teaArrayAnswer;
    fnd::Ref<BaseView> m_stuContentView;
    fnd::Ref<BaseView> m_teaContentView;
};
