// ChoiceItemView: one answer choice of a survey, a wide button with the choice's text, gray
// when not selected and orange when selected, and a correct mark that can show at its left
// edge. A tap never changes the selection: it goes to the owner's itemClickedBlock, and the
// owner decides. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"

class ChoiceItemView : public BaseView {
public:
    using ClickedBlock = std::function<void(ChoiceItemView*)>;

    // The base initialisation, then initUI.
    ChoiceItemView* init();

    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    void setTitle(const std::string& title);
    std::string title() const;
    // A disabled item takes no taps.
    void setItemEnabled(bool enabled);
    bool itemEnabled() const;
    void showCorrectView(bool show);
    bool correctViewShown() const;
    // The height the text needs when the item is `width` wide (without a minimum).
    CGFloat heightForWidth(CGFloat width) const;

    const ClickedBlock& itemClickedBlock() const { return m_itemClickedBlock; }
    void setItemClickedBlock(ClickedBlock block) { m_itemClickedBlock = std::move(block); }

    // For tests and the survey view's snapshots: the parts as built.
    UIButton* choiceButton() const { return m_choiceButton.get(); }

private:
    void initUI();
    void itemButtonClicked();
    void itemButtonHighlighted() {}

    fnd::Ref<BaseButton> m_choiceButton;
    fnd::Ref<BaseImageView> m_imageCorrect;
    fnd::Ref<UILabel> mLabel;
    bool m_selected = false;
    ClickedBlock m_itemClickedBlock;
};
