// QZInputView: the box screens' modal text dialog: a dimmed overlay with a white card holding a
// title, one or more labelled fields and a "cancel" / "confirm" bar. Each keystroke may be
// checked by the delegate; "confirm" hands every field's text to the owner's block and leaves
// checking, sending and closing to the owner; "cancel" closes the dialog. Fields listed as
// no-copy refuse copy and paste; fields listed as secure are also masked. The owner adds the
// dialog to a view and pins its four edges. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Text/UITextField.h"

// Both optional: nullopt means "does not answer". The dialog itself asks only the second.
class QZInputViewProtocol {
public:
    virtual std::optional<bool> isTextValidTextField(int64_t, UITextField*) { return std::nullopt; }
    virtual std::optional<bool> isTextValidTextFieldReplacementString(int64_t, UITextField*,
                                                                      const std::string&) {
        return std::nullopt;
    }

protected:
    ~QZInputViewProtocol() = default;
};

class QZInputView : public UIView, public UITextFieldDelegate {
public:
    using Handle = std::function<void(const std::vector<std::string>&)>;
    // Field indexes as decimal text, "0" for the first.
    using IndexList = std::vector<std::string>;

    static constexpr CGFloat kRowHeight = 60;
    static constexpr CGFloat kCardWidthShare = 0.5;
    static constexpr CGFloat kCardHeightShareFew = 0.4;   // one or two fields
    static constexpr CGFloat kCardHeightShareMany = 0.5;  // three or more
    static constexpr int64_t kFewFields = 2;
    static constexpr CGFloat kCardCorner = 10;
    static constexpr CGFloat kTitleTop = 10;
    static constexpr CGFloat kTitleFontSize = 24;
    static constexpr CGFloat kHintFontSize = 20;
    static constexpr CGFloat kHintWidthShare = 0.3;
    static constexpr CGFloat kFieldGap = 10;
    static constexpr CGFloat kFieldRightInset = 40;
    static constexpr CGFloat kFieldHeightShare = 0.7;
    static constexpr CGFloat kFieldCorner = 4;
    static constexpr CGFloat kBarHeightShare = 0.2;
    static constexpr double kFocusDelay = 0.01;

    // Made with fnd::make, then this: `count` empty fields; `secureIndexs` fields are masked and
    // refuse copy and paste like the no-copy ones.
    QZInputView* initWithCountNoCopyIndexsAscKeyboardIndexSecureIndexsHandle(
        int64_t count, const IndexList& noCopyIndexs, const IndexList& ascKeyIndexs,
        const IndexList& secureIndexs, Handle handle);

    // Nothing keeps the title.
    void setTitle(const std::optional<std::string>& title);
    // Both lists must hold exactly one entry per field, else nothing changes.
    void setHintArrPlaceholder(const std::vector<std::string>& hints,
                               const std::vector<std::string>& placeholders);
    void setHintArrTexts(const std::vector<std::string>& hints,
                         const std::vector<std::string>& texts);
    // Those fields become read-only text; indexes outside the dialog are ignored.
    void setTextFieldDisableWithIndex(const std::vector<int64_t>& indexes);
    // The first enabled field takes the focus a moment later.
    void setFirstResponder();
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<QZInputViewProtocol>(delegate);
    }
    QZInputViewProtocol* delegate() const { return m_delegate.get(); }

    void confirmAction(NSObject* sender);
    void cancelAction(NSObject* sender);
    // Escape presses Cancel, as in the console's other dialogs.
    bool accessibilityPerformEscape() override {
        cancelAction(nullptr);
        return true;
    }

    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField* field, NSRange range, const std::string& replacement) override;
    std::optional<bool> textFieldShouldReturn(UITextField* field) override;

    int64_t count() const { return m_count; }
    const IndexList& noCopyIndexs() const { return m_noCopyIndexs; }
    const IndexList& ascKeyIndexs() const { return m_ascKeyIndexs; }
    UILabel* titleLbl() const { return m_titleLbl.get(); }
    const std::vector<fnd::Ref<UILabel>>& hintLblArr() const { return m_hintLblArr; }
    const std::vector<fnd::Ref<UITextField>>& tfArr() const { return m_tfArr; }
    UIButton* okBtn() const { return m_okBtn.get(); }
    UIButton* cancelBtn() const { return m_cancelBtn.get(); }
    UIView* cardView() const { return m_card.get(); }

private:
    fnd::Ref<UITextField> makeField(int64_t index, const IndexList& secureIndexs);
    void buildCard();
    fnd::Ref<UIView> buildFieldBlock();
    // The hints' column: 0.3 of a row, wider when a hint needs it, so no hint is cut.
    void placeHints();
    void buildButtonBar();
    int64_t indexOfField(const UITextField* field) const;

    int64_t m_count = 0;
    IndexList m_noCopyIndexs;
    IndexList m_ascKeyIndexs;
    fnd::Ref<UIView> m_card;
    fnd::Ref<UILabel> m_titleLbl;
    std::vector<fnd::Ref<UILabel>> m_hintLblArr;
    std::vector<fnd::Ref<UITextField>> m_tfArr;
    fnd::Ref<UIButton> m_okBtn;
    fnd::Ref<UIButton> m_cancelBtn;
    Handle m_callBack;
    fnd::WeakProtocol<QZInputViewProtocol> m_delegate;
};
