// The drawing canvas's three page-size layers: the background (white, a colour or a picture),
// the foreground (everything drawn; transparent elsewhere) and the fixed layer, the page as
// shown: white, then the background, then the foreground. Main thread only.
#pragma once

#include "Platform/Graphics/Graphics.h"
#include "View/Whiteboard/CanvasGeometry.h"

class PageLayers {
public:
    // Background white, foreground clear, fixed composed. False (none made) for an empty or
    // oversized page.
    bool create(wbcanvas::PageSize size);
    bool exists() const { return m_back != nullptr; }
    wbcanvas::PageSize size() const;

    CGLayer* back() const { return m_back.get(); }
    CGLayer* fore() const { return m_fore.get(); }
    CGLayer* fixed() const { return m_fixed.get(); }

    // White over the page, then the background and the foreground.
    void composeFixed();
    // New layers of `size` holding the old content cut from offsets.source and placed at
    // offsets.destination; the fixed layer composed from them.
    bool resize(wbcanvas::PageSize size, const wbcanvas::ResizeOffsets& offsets);

private:
    fnd::Ref<CGLayer> m_back, m_fore, m_fixed;
};
