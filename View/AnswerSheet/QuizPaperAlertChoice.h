// The choice bubble under a marker on the quiz paper: letters A to H, of which the question's
// count are shown. A press toggles the letter and posts "alertChoiceClicked"; the answer list
// stores the answer. In result mode it only shows the correct letters. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Platform/UIKit/UIKit.h"

class QuizPaperAlertChoice : public UIView {
public:
    static constexpr int32_t kLetters = 8;
    static constexpr NSInteger kFirstTag = 100;
    static constexpr CGFloat kButtonSide = 64, kMargin = 4;

    // The width that fits `count` letters.
    static CGFloat widthFor(int32_t count) { return (kButtonSide + kMargin) * count + kMargin; }

    UIView* initWithFrame(CGRect frame) override;
    void setIsTeaResult(bool result);
    void setIndexAndCount(int32_t index, int32_t count);
    // Indexes outside the shown letters are ignored.
    void setChoiceAnswer(const std::vector<int32_t>& chosen);
    void evTouchUpInside(NSObject* sender);

    UIButton* button(int32_t k) const { return m_btnChoices.at(static_cast<size_t>(k)).get(); }
    int32_t index() const { return m_index; }
    bool isTeaResult() const { return b_isTeaResult; }

private:
    void createView();
    static void showSelected(UIButton* button, bool selected);

    int32_t m_count = 0;
    int32_t m_index = 0;
    std::array<fnd::Ref<UIButton>, kLetters> m_btnChoices;
    bool b_isTeaResult = false;
    CGRect m_frame{};
};
