// UICollectionViewFlowLayout: places items in lines (rows when vertical). A line takes as many
// items as fit at the minimum spacing; a line of two or more spreads the leftover space evenly
// between them; a lone item starts at the leading inset. With packsLastLine, a section's last
// line that is not full keeps the columns of the lines above (the minimum spacing when it is
// the only line) instead of spreading out. Optional section headers. Pure geometry over sizes
// given by the collection view; main thread only.
#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/UIKit/Containers/NSIndexPath.h"

#include <functional>
#include <vector>

enum UICollectionViewScrollDirection : int {
    UICollectionViewScrollDirectionVertical = 0,
    UICollectionViewScrollDirectionHorizontal = 1,
};

class UICollectionViewFlowLayout : public NSObject {
public:
    UICollectionViewScrollDirection scrollDirection() const { return m_direction; }
    void setScrollDirection(UICollectionViewScrollDirection d) { m_direction = d; }
    CGSize itemSize() const { return m_itemSize; }
    void setItemSize(CGSize s) { m_itemSize = s; }
    CGFloat minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(CGFloat s) { m_lineSpacing = s; }
    CGFloat minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(CGFloat s) { m_interitemSpacing = s; }
    UIEdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(UIEdgeInsets i) { m_sectionInset = i; }
    CGSize headerReferenceSize() const { return m_headerSize; }
    void setHeaderReferenceSize(CGSize s) { m_headerSize = s; }
    bool packsLastLine() const { return m_packsLastLine; }
    void setPacksLastLine(bool p) { m_packsLastLine = p; }
    bool sectionHeadersPinToVisibleBounds() const { return m_pinHeaders; }
    void setSectionHeadersPinToVisibleBounds(bool p) { m_pinHeaders = p; }

    // What one section asks for; the collection view fills it from its delegate.
    struct SectionMetrics {
        std::vector<CGSize> items;
        UIEdgeInsets inset;
        CGFloat lineSpacing = 10, interitemSpacing = 10;
        CGSize header{0, 0};
    };
    struct Result {
        std::vector<std::vector<CGRect>> items;  // per section
        std::vector<CGRect> headers;             // per section (zero size when none)
        CGSize contentSize;
    };
    Result layout(const std::vector<SectionMetrics>& sections, CGSize bounds) const;

private:
    UICollectionViewScrollDirection m_direction = UICollectionViewScrollDirectionVertical;
    CGSize m_itemSize{50, 50};
    CGFloat m_lineSpacing = 10, m_interitemSpacing = 10;
    UIEdgeInsets m_sectionInset{0, 0, 0, 0};
    CGSize m_headerSize{0, 0};
    bool m_pinHeaders = false;
    bool m_packsLastLine = false;
};
