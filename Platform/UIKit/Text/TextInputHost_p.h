// The hosted editor of a text input view: a transparent child widget that takes Qt's keyboard
// focus and input-method events and turns them into the view's UITextInput calls. It paints
// nothing (the view draws its text through Graphics) and takes no mouse input (touches come
// through the dispatcher). Owned by the view's widget; main thread only.
#pragma once

#include <QWidget>
#include <string>

class UIResponder;
class UITextInput;

namespace uik::detail {

class TextInputHost : public QWidget {
public:
    TextInputHost(QWidget* parent, UITextInput* input, UIResponder* responder);
    void detach() { m_input = nullptr; }
    // The view became (or stopped being) the first responder.
    void takeFocus();
    void dropFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab is a key like any other

private:
    bool editAction(const char* action);
    UITextInput* m_input;      // the view that owns our parent widget
    UIResponder* m_responder;  // the same view, as a responder
};

// The host that has the keyboard focus, for the test harness's key events; nullptr if none.
TextInputHost* focusedTextInputHost();

}  // namespace uik::detail

namespace uik::detail {
// The system clipboard's text (in-process under the offscreen platform).
std::string pasteboardString();
void setPasteboardString(const std::string& s);
}  // namespace uik::detail
