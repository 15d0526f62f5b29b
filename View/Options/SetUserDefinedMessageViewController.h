// SetUserDefinedMessageViewController: the silence-message editor: the custom text and two
// colour swatches (text, background). A tap on a swatch opens the colour picker for it. Every
// change of the text or of a colour tells the delegate the text and both colours at once, so
// the page follows live and leaving needs no confirmation. Colours are 0xAARRGGBB. Made by
// the general page's segue each time; main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/UIKit/Controllers/UITableViewController.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "Platform/UIKit/Text/UITextField.h"

class NSNotification;

class SetUserDefinedMessageDelegate {
public:
    virtual ~SetUserDefinedMessageDelegate() = default;
    virtual void setUserDefinedMessageTextColorBackgroundColor(const std::string& text,
                                                               int32_t textColor,
                                                               int32_t backgroundColor) = 0;
};

class SetUserDefinedMessageViewController : public UITableViewController,
                                            public UITextFieldDelegate {
public:
    static constexpr const char* kColorPickerSegue = "SegueToColorPicker";
    enum ColorTag : int32_t { kTextColorTag = 1, kBackgroundColorTag = 2 };
    static constexpr CGSize kSwatchSize{60, 30};

    // Made with initWithStyle(UITableViewStyleGrouped).
    SetUserDefinedMessageViewController();
    ~SetUserDefinedMessageViewController() override;
    void loadView() override;
    void viewDidLoad() override;
    void prepareForSegueSender(UIStoryboardSegue* segue, NSObject* sender) override;

    void setMessage(const std::string& message) { m_message = message; }
    const std::string& message() const { return m_message; }
    void setTextColor(uint32_t colour) { m_textColor = colour; }
    uint32_t textColor() const { return m_textColor; }
    void setTextbackgroundColor(uint32_t colour) { m_textbackgroundColor = colour; }
    uint32_t textbackgroundColor() const { return m_textbackgroundColor; }
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<SetUserDefinedMessageDelegate>(d);
    }
    int32_t currentColorTag() const { return m_currentColorTag; }

    // The swatches' taps: which colour is picked, then the picker opens.
    void tapImageTextColor(UIGestureRecognizer*);
    void tapImageBackgroundColor(UIGestureRecognizer*);
    // The picker's colour for the tagged swatch (channels truncated to 0-255, opaque).
    void colorChanged(UIColor* colour);
    // The text-did-change notification of the message field.
    void textFieldChanged(NSNotification*);

    // 0xAARRGGBB as an opaque colour, and back.
    static fnd::Ref<UIColor> colorOf(uint32_t argb);
    static uint32_t argbOf(UIColor* colour);

    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger section) override;
    std::optional<NSInteger> numberOfSectionsInTableView(UITableView*) override { return 2; }
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView*,
                                                             NSIndexPath path) override;

    // Outlets.
    UITextField* textFieldMessage() const { return m_textFieldMessage.get(); }
    UIView* viewTextColor() const { return m_viewTextColor.get(); }
    UIView* viewBackgroundColor() const { return m_viewBackgroundColor.get(); }
    UILabel* lblUserDefined() const { return m_lblUserDefined.get(); }
    UILabel* lblTextColor() const { return m_lblTextColor.get(); }
    UILabel* lblBackgroundColor() const { return m_lblBackgroundColor.get(); }

private:
    void tellDelegate();
    fnd::Ref<UITableViewCell> makeRow(fnd::Ref<UILabel>& label, fnd::Ref<UIView> accessory);

    int32_t m_currentColorTag = 0;
    uint32_t m_textColor = 0xFFFFFFFF;
    uint32_t m_textbackgroundColor = 0xFF000000;
    std::string m_message;
    fnd::Ref<UITextField> m_textFieldMessage;
    fnd::Ref<UIView> m_viewTextColor, m_viewBackgroundColor;
    fnd::Ref<UILabel> m_lblUserDefined, m_lblTextColor, m_lblBackgroundColor;
    fnd::Ref<UITableViewCell> m_messageRow, m_textColorRow, m_backgroundColorRow;
    fnd::WeakProtocol<SetUserDefinedMessageDelegate> m_delegate;
};
