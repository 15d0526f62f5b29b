// The kit's UI fixture: a root controller whose view hosts the popup layers, as the
// application sets it up, and a reset of the class-wide host afterwards.
#pragma once

#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/TopView.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Containers/UITableViewCell.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace kit::test {

class KitTestCase : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        m_root = fnd::make<BaseViewController>();
        setRoot(m_root.get());
        TopView::setSuperView(m_root->view());
    }
    void TearDown() override {
        TopView::setSuperView(nullptr);
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
        m_root = nullptr;
        UITestCase::TearDown();
    }
    UIView* host() const { return m_root->view(); }
    std::vector<TopView*> layers() { return findAll<TopView>(host()); }
    UITableViewCell* cell(UITableView* t, NSInteger row) {
        runUntilIdle();
        return t->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, 0));
    }
    std::vector<NSInteger> checkmarkedRows(UITableView* t, NSInteger count) {
        std::vector<NSInteger> out;
        for (NSInteger r = 0; r < count; ++r) {
            auto* c = cell(t, r);
            if (c && c->accessoryType() == UITableViewCellAccessoryCheckmark) out.push_back(r);
        }
        return out;
    }
    template <class P>
    fnd::Ref<P> makePopup(CGSize size) {
        auto p = fnd::make<P>();
        p->initWithFrame(CGRectMake(0, 0, size.width, size.height));
        return p;
    }

private:
    fnd::Ref<BaseViewController> m_root;
};

}  // namespace kit::test
