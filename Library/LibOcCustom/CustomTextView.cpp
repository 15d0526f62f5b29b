#include "Library/LibOcCustom/CustomTextView.h"

#include "Library/LibOcCustom/Utf8ByteLimit.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/String.h"
#include "Platform/Graphics/Font.h"

CustomTextView::CustomTextView() = default;

CustomTextView::~CustomTextView() { NSNotificationCenter::defaultCenter().removeObserver(this); }

UIView* CustomTextView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_maxBufferLength = 0;
    m_placeHolder.clear();
    setup();
    return this;
}

void CustomTextView::constrain(const std::string& format, const std::string& name, UIView* v) {
    m_backgroundImageView->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {},
                                                                           {{name, v}}));
}

void CustomTextView::setup() {
    m_backgroundImageView->initWithFrame(CGRectZero);
    m_backgroundImageView->setUserInteractionEnabled(true);
    m_backgroundImageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_backgroundImageView.get());
    const uik::ViewsDictionary bg{{"m_backgroundImageView", m_backgroundImageView.get()}};
    for (const char* f :
         {"H:|-0-[m_backgroundImageView]-0-|", "V:|-0-[m_backgroundImageView]-0-|"}) {
        addConstraints(
            NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(f, 0, {}, bg));
    }

    m_placeHolderView->initWithFrame(CGRectZero);
    m_placeHolderView->setTextColor(
        UIColor::colorWithRedGreenBlueAlpha(199 / 255.0, 200 / 255.0, 201 / 255.0, 1));
    m_placeHolderView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_inputTextView->initWithFrame(CGRectZero);
    m_inputTextView->setBackgroundColor(UIColor::clearColor());
    m_inputTextView->setFont(UIFont::systemFontOfSize(24));
    m_inputTextView->setShowsVerticalScrollIndicator(false);
    m_inputTextView->setDelegate(this);
    m_inputTextView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_backgroundImageView->addSubview(m_placeHolderView.get());
    m_backgroundImageView->addSubview(m_inputTextView.get());
    constrain("H:|-5-[m_placeHolderView]-0-|", "m_placeHolderView", m_placeHolderView.get());
    constrain("V:|-0-[m_placeHolderView]-0-|", "m_placeHolderView", m_placeHolderView.get());
    constrain("H:|-0-[m_inputTextView]-0-|", "m_inputTextView", m_inputTextView.get());
    constrain("V:|-0-[m_inputTextView]-0-|", "m_inputTextView", m_inputTextView.get());

    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &CustomTextView::textFiledEditChanged, UITextViewTextDidChangeNotification,
        m_inputTextView.get());
}

void CustomTextView::setBackgroundImage(fnd::Ref<UIImage> image) {
    m_backgroundImageView->setImage(std::move(image));
}

void CustomTextView::setPlaceHolder(const std::string& text) {
    m_placeHolder = text;
    m_placeHolderView->setText(text);
}

void CustomTextView::setReturnKeyType(UIReturnKeyType t) { m_inputTextView->setReturnKeyType(t); }

void CustomTextView::setTextViewEdgeInsets(double top, double left, double bottom, double right) {
    m_backgroundImageView->removeConstraints(m_backgroundImageView->constraints());
    // The placeholder sits 5 points further in than the text's own edge.
    constrain(fnd::stringWithFormat("H:|-%g-[m_placeHolderView]-%g-|", left + 5, right),
              "m_placeHolderView", m_placeHolderView.get());
    constrain(fnd::stringWithFormat("V:|-%g-[m_placeHolderView]-%g-|", top, bottom),
              "m_placeHolderView", m_placeHolderView.get());
    constrain(fnd::stringWithFormat("H:|-%g-[m_inputTextView]-%g-|", left, right),
              "m_inputTextView", m_inputTextView.get());
    constrain(fnd::stringWithFormat("V:|-%g-[m_inputTextView]-%g-|", top, bottom),
              "m_inputTextView", m_inputTextView.get());
}

std::string CustomTextView::text() const { return m_inputTextView->text(); }

void CustomTextView::setText(const std::string& text) {
    m_inputTextView->setText(text);
    textViewDidChange(m_inputTextView.get());
}

bool CustomTextView::resignFirstResponder() { return m_inputTextView->resignFirstResponder(); }

void CustomTextView::textFiledEditChanged(NSNotification* n) {
    if (m_maxBufferLength <= 0 || n->object() != m_inputTextView.get()) return;
    UITextInputMode* mode = m_inputTextView->textInputMode();
    if (!mode || mode->primaryLanguage() != "zh-Hans") return;
    // Pinyin still being composed is not the user's text yet.
    if (m_inputTextView->markedTextRange()) return;
    const std::string current = text();
    const auto limit = static_cast<size_t>(m_maxBufferLength);
    // Whole characters go, so a surrogate pair or a combining sequence is never split.
    const std::string trimmed =
        current.size() > limit ? oc::trimToUtf8Bytes(current, limit) : current;
    if (trimmed != current) m_inputTextView->setText(trimmed);
}

void CustomTextView::textViewDidBeginEditing(UITextView*) {
    if (auto* d = m_delegate.get()) d->textViewDidBeginEditing(this);
}

void CustomTextView::textViewDidEndEditing(UITextView*) {
    if (auto* d = m_delegate.get()) d->textViewDidEndEditing(this);
}

std::optional<bool> CustomTextView::textViewShouldChangeTextInRangeReplacementText(
    UITextView*, NSRange range, const std::string& text) {
    auto* d = m_delegate.get();
    if (!d) return true;
    return d->textViewShouldChangeTextInRangeReplacementText(this, range, text).value_or(true);
}

void CustomTextView::textViewDidChange(UITextView*) {
    m_placeHolderView->setHidden(!text().empty());
    if (auto* d = m_delegate.get()) d->textViewDidChange(this);
}
