// The result bubble of a completion question on the quiz paper: one row per blank with its
// number, the student's text and the correct text. Lists of any length are normalised to the
// blank count: a missing or empty student's item reads "____", a missing correct item is
// empty. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseViews.h"

class QuizPaperAlertCompletionResult : public UIView {
public:
    static constexpr const char* kMissing = "____";

    UIView* initWithFrame(CGRect frame) override;
    // Builds the rows once; a later call changes nothing.
    void setBlankCount(int n);
    void setTeaContent(const std::vector<std::string>& texts);
    void setStuContent(const std::vector<std::string>& texts);

    int blankCount() const { return m_blankCount; }
    const std::vector<fnd::Ref<BaseLabel>>& studentLabels() const { return stuArrayAnswer; }
    const std::vector<fnd::Ref<BaseLabel>>& correctLabels() const { return teaArrayAnswer; }
    const std::vector<fnd::Ref<UIView>>& rows() const { return m_rows; }
    UIView* container() const { return m_container.get(); }

private:
    void createView();
    fnd::Ref<UIView> makeRow(int i);
    void placeRow(UIView* row, UIView* previous, int i);

    int m_blankCount = 0;
    std::vector<fnd::Ref<BaseLabel>> stuArrayAnswer;
    std::vector<fnd::Ref<BaseLabel>> teaArrayAnswer;
    std::vector<fnd::Ref<UIView>> m_rows;
    fnd::Ref<UIView> m_container;
};
