// TextFontSetView: the entry panel of the whiteboard's text tool, one per canvas. A popup with
// an entry box above a row of controls: the font and size drop buttons (each opening its list
// in an overlay) and the bold, italic and underline boxes. OK hands the text, formatted as
// chosen, to the delegate; OK and Cancel empty the box, and the choices stay for the next use.
// The text is held to 1024 UTF-16 units, and the popup is lifted while the box is edited so the
// keyboard leaves it in sight. Shown for an area (the canvas), the popup and its lists stay
// wholly inside that area, near the point it was opened for, through every resize. Main thread
// only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/TopView.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Whiteboard/TextFontButtons.h"
#include "View/Whiteboard/TextFontStyle.h"

class NSNotification;
class TextFontSetView;

class TextFontSetViewDelegate {
public:
    virtual ~TextFontSetViewDelegate() = default;
    virtual void textFontSetViewSetText(TextFontSetView* view, NSAttributedString* text) = 0;
};

class TextFontSetView : public UIView,
                        public CPopupViewDelegate,
                        public UITableViewDataSource,
                        public UITableViewDelegate,
                        public UIGestureRecognizerDelegate {
public:
    enum Tag : int {
        kSizeList = 101,
        kFontList = 102,
        kBody = 103,
        kSizeButton = 104,
        kFontButton = 105,
        kBoldBox = 106,
        kItalicBox = 107,
        kUnderlineBox = 108,
    };
    // The entry box holds at most this many UTF-16 units.
    static constexpr size_t kMaxTextUnits = 1024;

    ~TextFontSetView() override;
    UIView* initWithFrame(CGRect frame) override;

    // Given an area, the popup shows near `near` (the area's coordinates) and, like its lists,
    // inside the area's bounds less a margin; without one, both are centred in the window.
    void showFontSetView(UIView* area = nullptr, CGPoint near = CGPointZero);
    // The area moved or resized: the shown popup takes its place in it again.
    void followArea();
    // A plain text in the box, under the chosen attributes.
    void setText(const std::string& text);
    void setFontColor(fnd::Ref<UIColor> color);
    void resetFontSetView();
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<TextFontSetViewDelegate>(delegate);
    }
    TextFontSetViewDelegate* delegate() const { return m_delegate.get(); }

    // Index 1 (OK) delivers the text first; any index empties the box and closes the popup.
    void cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) override;

    // Lists.
    NSInteger tableViewNumberOfRowsInSection(UITableView* table, NSInteger section) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table,
                                                             NSIndexPath path) override;
    void tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath path) override;
    // A touch on the body closes any list and goes on to the control under it.
    std::optional<bool> gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recogniser,
                                                            UITouch* touch) override;

    // Read by the canvas's tests and the panel's own.
    bool isShown() const;
    CPopupView* popView() const { return m_popView.get(); }
    UITextView* textView() const { return m_textView.get(); }
    UIView* contentView() const { return m_contentView.get(); }
    UITableView* fontsizeView() const { return m_fontsizeView.get(); }
    UITableView* fontNameView() const { return m_fontNameView.get(); }
    TopView* listOverlay() const { return m_topView.get(); }
    UIButton* controlWithTag(int tag) const;
    const std::vector<std::string>& fontNameList() const { return m_fontNameList; }
    const std::vector<std::string>& fontSizeList() const { return m_fontSizeList; }
    const TextFontStyle& style() const { return m_style; }
    CGPoint popupOffset() const { return m_popupOffset; }
    int keyboardHeight() const { return m_keyboardHeight; }

private:
    void buildBody();
    void buildButtonRow(UIView* row, CGFloat gap);
    void buildLists();
    fnd::Ref<UITableView> makeList(int tag);
    void selectRow(UITableView* list, NSInteger row);
    // Wide enough for the longest of the list's rows, so no font's name is cut.
    CGFloat listWidth(const UITableView* list) const;
    void observe();
    // The shown part of the area's bounds less the margin in the layer's coordinates, or the
    // layer's own.
    CGRect roomIn(const UIView* layer) const;
    using Place = CGRect (TextFontSetView::*)(const UIView*, CGSize, CGPoint) const;
    TopView::Placement placementBy(Place place);
    CGRect placePopup(const UIView* layer, CGSize asked, CGPoint offset) const;
    CGRect placeList(const UIView* layer, CGSize asked, CGPoint offset) const;

    void applyAttributes();
    void updateTitle();
    void dropButtonClicked(NSObject* sender);
    void dropButtonReleasedOutside();
    void checkBoxClicked(NSObject* sender);
    void hideLists();

    void textDidChange(NSNotification*);
    void editingBegan(NSNotification*);
    void editingEnded(NSNotification*);
    void keyboardWillShow(NSNotification* notice);
    void keyboardWillHide(NSNotification*);

    fnd::Ref<UIView> m_contentView;
    fnd::Ref<UITextView> m_textView;
    fnd::Ref<CPopupView> m_popView;
    fnd::Ref<UITableView> m_fontsizeView;
    fnd::Ref<UITableView> m_fontNameView;
    fnd::Ref<TextFontDropButton> m_sizeButton, m_fontButton;
    fnd::Ref<UIButton> m_boldBox, m_italicBox, m_underlineBox;
    std::vector<std::string> m_fontSizeList;
    std::vector<std::string> m_fontNameList;
    int m_nDefaultSizeLine = 1;
    TextFontStyle m_style;
    fnd::Ref<TopView> m_topView;
    CGPoint m_popupOffset{};
    int m_keyboardHeight = 0;
    fnd::WeakProtocol<TextFontSetViewDelegate> m_delegate;
    fnd::Weak<UIView> m_area;
    CGPoint m_near{};
};
