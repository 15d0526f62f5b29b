#include "View/Whiteboard/TextFontSetView.h"

void TextFontSetView::cPopupViewClickedItemAtIndex(UIView* /*popup*/, NSInteger index) {
    if (index == 1 && m_delegate && m_text) m_delegate->textFontSetViewSetText(this, m_text.get());
    m_text = nullptr;
    m_shown = false;
}
