#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Core/UIResponder.h"
#include "Platform/UIKit/Text/TextInputHost_p.h"
#include "Platform/UIKit/Text/UITextInput.h"

namespace uik::detail {

namespace {
TextInputHost* g_focused = nullptr;  // main thread only
}  // namespace

TextInputHost::TextInputHost(QWidget* parent, UITextInput* input, UIResponder* responder)
    : QWidget(parent), m_input(input), m_responder(responder) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QObject::destroyed, [this] {
        if (g_focused == this) g_focused = nullptr;
    });
}

TextInputHost* focusedTextInputHost() { return g_focused; }

void TextInputHost::takeFocus() {
    g_focused = this;
    setFocus(Qt::OtherFocusReason);
}

void TextInputHost::dropFocus() {
    if (g_focused == this) g_focused = nullptr;
    clearFocus();
}

bool TextInputHost::editAction(const char* action) {
    if (!m_responder->canPerformActionWithSender(action, nullptr)) return true;
    const std::string a = action;
    if (a == "copy:") m_input->copy(nullptr);
    if (a == "cut:") m_input->cut(nullptr);
    if (a == "paste:") m_input->paste(nullptr);
    if (a == "selectAll:") m_input->selectAll(nullptr);
    return true;
}

void TextInputHost::keyPressEvent(QKeyEvent* event) {
    if (!m_input) return;
    fnd::Ref<NSObject> keep(dynamic_cast<NSObject*>(m_responder));
    if (event->matches(QKeySequence::Copy)) {
        editAction("copy:");
    } else if (event->matches(QKeySequence::Cut)) {
        editAction("cut:");
    } else if (event->matches(QKeySequence::Paste)) {
        editAction("paste:");
    } else if (event->matches(QKeySequence::SelectAll)) {
        editAction("selectAll:");
    } else if (event->key() == Qt::Key_Backspace) {
        m_input->deleteBackward();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_input->insertText("\n");
    } else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        const NSRange s = m_input->selectedRange();
        const bool left = event->key() == Qt::Key_Left;
        NSUInteger at = left ? s.location : s.location + s.length;
        if (s.length == 0) at = left ? (at > 0 ? at - 1 : 0) : at + 1;
        m_input->setSelectedRange({at, 0});
    } else if (const QString text = event->text();
               !text.isEmpty() && QChar::isPrint(text.toUcs4().value(0))) {
        m_input->insertText(text.toStdString());
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

void TextInputHost::inputMethodEvent(QInputMethodEvent* event) {
    if (!m_input) return;
    fnd::Ref<NSObject> keep(dynamic_cast<NSObject*>(m_responder));
    const std::string commit = event->commitString().toStdString();
    const std::string preedit = event->preeditString().toStdString();
    if (!commit.empty()) {
        m_input->insertText(commit);  // replaces the marked text, through the pipeline
    } else if (preedit.empty() && m_input->markedTextRange()) {
        m_input->setMarkedTextSelectedRange({}, {0, 0});  // the composition was withdrawn
    }
    if (!preedit.empty()) {
        const NSUInteger caret = fnd::utf16Length(preedit);
        m_input->setMarkedTextSelectedRange(preedit, {caret, 0});
    }
    event->accept();
}

QVariant TextInputHost::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return m_input != nullptr;
        case Qt::ImCursorRectangle:
            return QRect(0, 0, 1, height());
        case Qt::ImCursorPosition:
            return m_input ? static_cast<int>(m_input->selectedRange().location) : 0;
        default:
            return QWidget::inputMethodQuery(query);
    }
}

std::string pasteboardString() {
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text().toStdString() : std::string();
}

void setPasteboardString(const std::string& s) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromStdString(s));
}

}  // namespace uik::detail
