// The looks the answer-sheet views share: colours, stretched button backgrounds, the top and
// bottom bars' buttons, and visual-format constraints in one call. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Platform/UIKit/UIKit.h"

namespace answersheet {

bool isPad();
fnd::Ref<UIColor> rgb(int r, int g, int b);
// The image stretched from caps of `inset` points on every side; null when there is none.
fnd::Ref<UIImage> stretchable(const std::string& name, CGFloat inset);
// A custom-type button with the standard backgrounds (normal and pressed with 20-point caps,
// selected "button_style1_checked.png" with 30), the system font 18 and a black title.
fnd::Ref<BaseButton> standardButton(NSInteger tag);
// A custom-type button titled in black on "button_style1_normal.png", pressed when highlighted
// (12-point caps): the pickers' wide buttons and the finish button.
fnd::Ref<UIButton> titledStyle1Button(const std::string& title, NSInteger tag);
// The three backgrounds of a choice or true/false button (12-point caps).
void setStyle1Backgrounds(UIButton* button);
// A tick or cross button: its symbol by state (normal and selected) on the style-1 backgrounds.
fnd::Ref<BaseButton> symbolButton(const char* normal, const char* selected);
// The localized letter of choice i (0 to 7, "A" to "H"); any other i gives "H".
std::string choiceLetter(int32_t i);
// The same for a button that shows a correct answer in result mode.
void setStyle2Backgrounds(UIButton* button);
// A plain label (clear background) laid out by constraints.
fnd::Ref<BaseLabel> label(const std::string& text, CGFloat fontSize, fnd::Ref<UIColor> colour);
// `view` centred on `host` along the attribute (centre x or centre y).
void centre(UIView* host, UIView* view, NSLayoutAttribute attribute);
// The quiz paper's bubble background ("answer_sheet_fold_bg.png", 12-point caps), taking
// touches, behind `host`'s other children and pinned to its edges when `pinned`.
fnd::Ref<UIImageView> foldBackground(UIView* host, bool pinned);
// A text editor's frame: white, a light grey border of 1 with corners of 2, clipped.
void frameAsEditor(UIView* editor);
// The colour of a correct answer shown beside the student's.
fnd::Ref<UIColor> correctAnswerColour();
// Adds the view to the view of the key window's root view controller, when there is one.
void addToKeyRoot(UIView* view);
// Row `row` of the list's one section.
NSIndexPath rowPath(int32_t row);
// Width of a text on one line at font size 16, as the bars measure their buttons.
CGFloat textWidth(const std::string& text);
// The constraints of each format, added to `host`; also returned.
std::vector<fnd::Ref<NSLayoutConstraint>> constrain(UIView* host,
                                                    const std::vector<std::string>& formats,
                                                    const uik::ViewsDictionary& views,
                                                    const uik::MetricsDictionary& metrics = {});

}  // namespace answersheet
