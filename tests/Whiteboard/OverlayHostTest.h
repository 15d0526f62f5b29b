// The whiteboard suites' base: the test window is the console's overlay host, on which the
// canvas's text panel, the tool popups and the dialogs float.
#pragma once

#include "Library/LibOcCustom/TopView.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace wbtest {

class OverlayHostTest : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        TopView::setSuperView(window());
    }
    void TearDown() override {
        TopView::setSuperView(nullptr);
        UITestCase::TearDown();
    }
};

}  // namespace wbtest
