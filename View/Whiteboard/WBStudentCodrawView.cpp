// The student picker's entries and its grid: column rule, cell binding and reuse.
#include "View/Whiteboard/WBStudentCodrawView.h"

#include <algorithm>

#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

UIView* WBStudentCodrawView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_scrollView = fnd::make<UIExtScrollView>();
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    m_scrollView->setDistanceToBounds(kSpacing);
    m_scrollView->setSeparator(kSpacing);
    m_scrollView->setRowspace(kSpacing);
    m_scrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_scrollView.get());
    const uik::ViewsDictionary views = {{"m_scrollView", m_scrollView.get()}};
    for (const char* format : {"H:|-0-[m_scrollView]-0-|", "V:|-0-[m_scrollView]-0-|"})
        addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, {}, views));
    return this;
}

void WBStudentCodrawView::addStudent(MemberInfo* member) {
    auto entry = fnd::make<stuCodrawInfo>();
    entry->setStuMember(fnd::Ref<MemberInfo>(member));
    m_arrayCodrawStudent->push_back(entry);
}

void WBStudentCodrawView::removeStudent(const MemberInfo* member) {
    auto& list = *m_arrayCodrawStudent;
    const auto it = std::find_if(list.begin(), list.end(), [member](const auto& e) {
        return e->stuMember().get() == member;
    });
    if (it != list.end()) list.erase(it);
}

void WBStudentCodrawView::updateScrollview() { m_scrollView->loadView(); }

void WBStudentCodrawView::setThumbnailImageWidthStu(fnd::Ref<UIImage> image, uint32_t address) {
    if (!image) return;
    for (const auto& entry : *m_arrayCodrawStudent) {
        if (entry->stuMember() && entry->stuMember()->ipAddress() == address) {
            entry->setThumbnailImage(image);
            return;
        }
    }
}

void WBStudentCodrawView::setArrayCodrawStus(SharedCodrawStudents students) {
    if (students) m_arrayCodrawStudent = std::move(students);
}

uint64_t WBStudentCodrawView::numberOfColumnsInExtScrollView(UIExtScrollView* grid) {
    // The most columns with a gap between each and a margin at each edge; at least one.
    const double width = grid->bounds().size.width;
    const double cell = cellSize().width;
    uint64_t n = 1;
    while ((double(n) * kSpacing) + 2 * kSpacing + cell * double(n + 1) <= width) ++n;
    nColumnNum = n;
    return n;
}

uint64_t WBStudentCodrawView::numberOfRowsInExtScrollView(UIExtScrollView* grid) {
    const uint64_t columns = numberOfColumnsInExtScrollView(grid);
    if (columns == 0) return 0;
    return (m_arrayCodrawStudent->size() + columns - 1) / columns;
}

double WBStudentCodrawView::extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) {
    return cellSize().width;
}

double WBStudentCodrawView::extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) {
    return cellSize().height;
}

fnd::Ref<UIExtView> WBStudentCodrawView::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                      uint64_t row,
                                                                      uint64_t column) {
    const uint64_t index = row * nColumnNum + column;
    if (column >= nColumnNum || index >= m_arrayCodrawStudent->size()) return nullptr;
    fnd::Ref<stuCodrawThumbView> cell = fnd::cast<stuCodrawThumbView>(
        grid->dequeueReusableCellWithIdentifier(stuCodrawThumbView::kReuseIdentifier));
    if (!cell) {
        cell = fnd::make<stuCodrawThumbView>();
        cell->initWithReuseIdentifier(stuCodrawThumbView::kReuseIdentifier);
        cell->nameLabel()->setNeighbours([picker = fnd::Weak<WBStudentCodrawView>(this)] {
            std::vector<std::string> names;
            if (auto shown = picker.lock())
                for (const auto& entry : *shown->getArrayCodrawStus())
                    if (MemberInfo* member = entry->stuMember().get())
                        names.push_back(member->defaultName());
            return names;
        });
    }
    const fnd::Ref<stuCodrawInfo>& entry = (*m_arrayCodrawStudent)[index];
    cell->setMStudentInfo(entry);
    cell->showCheckButton(bShowCheckButton);
    cell->addMemberObserver();
    // Setting the login again runs its observation once for this cell.
    if (MemberInfo* member = entry->stuMember().get()) member->setBLoggedIn(member->bLoggedIn());
    cell->updateStuThumbView();
    cell->setMStuThumbnailClickDelegate(mstuThumbnailClickDelegate);
    if (entry->thumbnailImage()) cell->m_thumbImageView()->setImage(entry->thumbnailImage());
    return cell;
}
