#include "Platform/UIKit/Containers/UICollectionViewFlowLayout.h"

#include <algorithm>

UICollectionViewFlowLayout::Result UICollectionViewFlowLayout::layout(
    const std::vector<SectionMetrics>& sections, CGSize bounds) const {
    // Worked in (main, cross) axes: main runs along a line, cross from line to line.
    const bool vertical = m_direction == UICollectionViewScrollDirectionVertical;
    auto mainOf = [&](CGSize s) { return vertical ? s.width : s.height; };
    auto crossOf = [&](CGSize s) { return vertical ? s.height : s.width; };
    auto rect = [&](CGFloat main, CGFloat cross, CGSize s) {
        return vertical ? CGRect{{main, cross}, s} : CGRect{{cross, main}, s};
    };
    Result out;
    const CGFloat extent = mainOf(bounds);
    CGFloat cross = 0;
    for (const SectionMetrics& sec : sections) {
        const CGFloat leadMain = vertical ? sec.inset.left : sec.inset.top;
        const CGFloat trailMain = vertical ? sec.inset.right : sec.inset.bottom;
        const CGFloat leadCross = vertical ? sec.inset.top : sec.inset.left;
        const CGFloat trailCross = vertical ? sec.inset.bottom : sec.inset.right;
        const CGFloat headerCross = crossOf(sec.header);
        out.headers.push_back(headerCross > 0 ? rect(0, cross,
                                                     vertical ? CGSize{extent, headerCross}
                                                              : CGSize{headerCross, extent})
                                              : CGRectZero);
        cross += headerCross + leadCross;
        const CGFloat available = extent - leadMain - trailMain;
        std::vector<CGRect> frames(sec.items.size());
        size_t i = 0;
        bool firstLine = true;
        CGFloat fullLineGap = sec.interitemSpacing;  // the spacing of the last full line
        while (i < sec.items.size()) {
            // As many items as fit at the minimum spacing; always at least one.
            size_t end = i + 1;
            CGFloat used = mainOf(sec.items[i]);
            while (end < sec.items.size() &&
                   used + sec.interitemSpacing + mainOf(sec.items[end]) <= available) {
                used += sec.interitemSpacing + mainOf(sec.items[end]);
                ++end;
            }
            if (!firstLine) cross += sec.lineSpacing;
            firstLine = false;
            const size_t count = end - i;
            CGFloat itemsMain = 0, lineCross = 0;
            for (size_t k = i; k < end; ++k) {
                itemsMain += mainOf(sec.items[k]);
                lineCross = std::max(lineCross, crossOf(sec.items[k]));
            }
            CGFloat gap = count > 1 ? (available - itemsMain) / static_cast<CGFloat>(count - 1) : 0;
            const bool roomLeft =
                end == sec.items.size() &&
                used + sec.interitemSpacing + mainOf(sec.items[end - 1]) <= available;
            if (m_packsLastLine && roomLeft)
                gap = fullLineGap;
            else
                fullLineGap = gap;
            CGFloat main = leadMain;
            for (size_t k = i; k < end; ++k) {
                const CGSize s = sec.items[k];
                frames[k] = rect(main, cross + (lineCross - crossOf(s)) / 2, s);
                main += mainOf(s) + gap;
            }
            cross += lineCross;
            i = end;
        }
        cross += trailCross;
        out.items.push_back(std::move(frames));
    }
    out.contentSize = vertical ? CGSize{extent, cross} : CGSize{cross, extent};
    return out;
}
