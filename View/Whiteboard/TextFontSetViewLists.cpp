// TextFontSetView: the font and size lists, opened over the panel from their drop buttons.
#include <algorithm>
#include <cmath>
#include <string>

#include "View/Whiteboard/TextFontSetView.h"

namespace {

constexpr const char* kCellIdentifier = "Cell";
constexpr CGFloat kListSide = 200;
constexpr CGFloat kRowFontSize = 17;
// A row's text keeps this far from each side of the list.
constexpr CGFloat kRowTextGap = 15;

fnd::Ref<UIFont> RowFont() { return UIFont::systemFontOfSize(kRowFontSize); }

}  // namespace

fnd::Ref<UITableView> TextFontSetView::makeList(int tag) {
    auto list = fnd::make<UITableView>();
    // Sized as a pad shows it, so that a row can be selected before the list is first opened.
    list->initWithFrameStyle(CGRectMake(0, 0, kListSide, kListSide), UITableViewStylePlain);
    list->setTag(tag);
    list->setDataSource(this);
    list->setDelegate(this);
    list->setHidden(true);
    list->layer()->setBorderWidth(1);
    list->layer()->setBorderColor(UIColor::grayColor().get());
    return list;
}

void TextFontSetView::buildLists() {
    m_fontsizeView = makeList(kSizeList);
    m_fontNameView = makeList(kFontList);
    const auto system = std::find(m_fontNameList.begin(), m_fontNameList.end(), m_style.fontName);
    if (system != m_fontNameList.end())
        selectRow(m_fontNameView.get(), NSInteger(system - m_fontNameList.begin()));
    selectRow(m_fontsizeView.get(), m_nDefaultSizeLine);
}

CGFloat TextFontSetView::listWidth(const UITableView* list) const {
    const std::vector<std::string>& rows =
        list == m_fontsizeView.get() ? m_fontSizeList : m_fontNameList;
    const fnd::Ref<UIFont> font = RowFont();
    CGFloat widest = 0;
    for (const std::string& row : rows)
        widest = std::max(widest, gfx::sizeWithFont(row, font.get()).width);
    return std::max(kListSide, std::ceil(widest + 2 * kRowTextGap));
}

void TextFontSetView::selectRow(UITableView* list, NSInteger row) {
    const NSIndexPath path = NSIndexPath::indexPathForRowInSection(row, 0);
    list->selectRowAtIndexPathAnimatedScrollPosition(path, false, UITableViewScrollPositionMiddle);
}

NSInteger TextFontSetView::tableViewNumberOfRowsInSection(UITableView* table, NSInteger) {
    if (table == m_fontsizeView.get()) return NSInteger(m_fontSizeList.size());
    if (table == m_fontNameView.get()) return NSInteger(m_fontNameList.size());
    return 0;
}

fnd::Ref<UITableViewCell> TextFontSetView::tableViewCellForRowAtIndexPath(UITableView* table,
                                                                          NSIndexPath path) {
    fnd::Ref<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = fnd::make<UITableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, kCellIdentifier);
    }
    const std::vector<std::string>& rows =
        table == m_fontsizeView.get() ? m_fontSizeList : m_fontNameList;
    const size_t row = size_t(path.row());
    cell->textLabel()->setFont(RowFont());
    cell->textLabel()->setText(row < rows.size() ? rows[row] : std::string());
    return cell;
}

void TextFontSetView::tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath path) {
    const size_t row = size_t(path.row());
    if (table == m_fontsizeView.get() && row < m_fontSizeList.size()) {
        m_sizeButton->setTitleForState(m_fontSizeList[row], UIControlStateNormal);
        m_style.fontSize = std::stoi(m_fontSizeList[row]);
    } else if (table == m_fontNameView.get() && row < m_fontNameList.size()) {
        m_style.fontName = m_fontNameList[row];
        m_fontButton->setTitleForState(m_style.fontName, UIControlStateNormal);
    }
    applyAttributes();
    hideLists();
    m_topView->dismiss();
}

std::optional<bool> TextFontSetView::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*,
                                                                         UITouch*) {
    hideLists();
    return false;
}
