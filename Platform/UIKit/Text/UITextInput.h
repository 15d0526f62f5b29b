// The text-input protocol that text fields and text views share (keys, the input method's
// marked text, the standard edit actions) and the active input mode. Keys and Qt input-method
// events reach a view through these methods; the return key arrives as insertText("\n"), as on
// the platform. Main thread only.
#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

#include <optional>
#include <string>

// The keyboard language: "zh-Hans", "zh-Hant", or the locale's own name ("en-US").
class UITextInputMode : public NSObject {
public:
    static UITextInputMode* currentInputMode();
    // Taken from Qt's input-method locale unless a test set one.
    std::string primaryLanguage() const;
    // Empty: back to Qt's locale.
    static void setPrimaryLanguageForTesting(const std::string& bcp47);
};

class UITextInput {
public:
    virtual ~UITextInput() = default;
    virtual bool hasText() const = 0;
    // Typed or committed text; it replaces the marked text, else the selection.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // The input method's preedit; it is part of the text but passes no should-change check.
    virtual void setMarkedTextSelectedRange(const std::string& marked, NSRange selected) = 0;
    // Keeps the marked text as it stands.
    virtual void unmarkText() = 0;
    virtual std::optional<NSRange> markedTextRange() const = 0;
    virtual NSRange selectedRange() const = 0;
    virtual void setSelectedRange(NSRange r) = 0;
    virtual UITextInputMode* textInputMode() const { return UITextInputMode::currentInputMode(); }

    // Standard edit actions; callers ask canPerformActionWithSender("copy:" …) first.
    virtual void copy(NSObject* sender) = 0;
    virtual void cut(NSObject* sender) = 0;
    virtual void paste(NSObject* sender) = 0;
    virtual void selectAll(NSObject* sender) = 0;
};

// Input hints shared by text fields and text views (stored; the simulated keyboard has one
// layout).
enum UIKeyboardType : int {
    UIKeyboardTypeDefault = 0,
    UIKeyboardTypeASCIICapable = 1,
    UIKeyboardTypeNumberPad = 4,
};
enum UIReturnKeyType : int {
    UIReturnKeyDefault = 0,
    UIReturnKeyGo = 1,
    UIReturnKeyNext = 4,
    UIReturnKeyDone = 9,
};
enum UITextAutocorrectionType : int {
    UITextAutocorrectionTypeDefault = 0,
    UITextAutocorrectionTypeNo = 1,
    UITextAutocorrectionTypeYes = 2,
};
enum UITextAutocapitalizationType : int {
    UITextAutocapitalizationTypeNone = 0,
    UITextAutocapitalizationTypeWords = 1,
    UITextAutocapitalizationTypeSentences = 2,
    UITextAutocapitalizationTypeAllCharacters = 3,
};
