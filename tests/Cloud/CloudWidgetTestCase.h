// The fixture of the cloud widgets' tests: a white root controller on the harness's window,
// on which each test places the widget as its owners do.
#pragma once

#include "Platform/UIKit/Testing/UITestCase.h"

class CloudWidgetTestCase : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        m_root = fnd::make<UIViewController>();
        setRoot(m_root.get());
        m_root->view()->setBackgroundColor(UIColor::whiteColor());
    }
    void TearDown() override {
        m_root = nullptr;
        UITestCase::TearDown();
    }
    fnd::Ref<UIViewController> m_root;
};
