// The handwriting view's three tool popups (colour, width, picture): popovers on a tablet,
// made with the view; the whiteboard's popup menus on a phone, made at their first use. And
// the photo library reached from the picture popup.
#include "Library/LibOcCustom/ColorPickerDlg.h"
#include "Library/LibOcCustom/TopView.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/AnswerSheet/UIHandWrittingDrawView.h"

namespace {

constexpr CGSize kColourPanelPad{480, 535}, kWidthPanel{200, 240};

fnd::Ref<UIPopoverController> ToolPopover(UIViewController* content) {
    auto popover = fnd::make<UIPopoverController>();
    popover->initWithContentViewController(content);
    return popover;
}

// A tool's popup closes the same way on either idiom: whichever of the two was made.
void CloseToolPopup(UIPopoverController* popover, popMenuView* menu) {
    if (popover) popover->dismissPopoverAnimated(false);
    if (menu) menu->dismiss();
}

}  // namespace

// The three panels' controllers, made once: with the view on a tablet, at the first tool
// popup on a phone. A choice closes its popup, whichever idiom made it.
void UIHandWrittingDrawView::makeToolControllers() {
    if (m_pUIColorMoreCtrl) return;
    fnd::Weak<UIHandWrittingDrawView> self(this);
    m_pUIColorMoreCtrl = fnd::make<UIColorMoreCtrl>();
    m_pUIColorMoreCtrl->setColorClickBlock([self](UIColor* colour) {
        if (auto me = self.lock()) {
            me->synColor(colour);
            CloseToolPopup(me->m_pUIColorMorePopoverCtrl.get(), me->m_pUIColorMorePop.get());
        }
    });
    m_pUIColorMoreCtrl->setColorMoreClickBlock([self] {
        if (auto me = self.lock()) {
            CloseToolPopup(me->m_pUIColorMorePopoverCtrl.get(), me->m_pUIColorMorePop.get());
            me->showColourPicker(answersheet::isPad() ? CGSize{480, 480} : CGSize{320, 300});
        }
    });
    m_pUILineWidthCtrl = fnd::make<UILineWidthCtrl>();
    m_pUILineWidthCtrl->setLineWidthBlock([self](int32_t index) {
        if (auto me = self.lock()) {
            me->synLineWidthWithIndex(index);
            CloseToolPopup(me->m_pUILinewidthPopoverCtrl.get(), me->m_pUILinewidthPop.get());
        }
    });
    m_pUIInsertPicCtrl = fnd::make<UIPictureMoreCtrl>();
    m_pUIInsertPicCtrl->setPictureClickBlockSelected([self](UIImage* image) {
        if (auto me = self.lock()) me->pictureChosen(image);
    });
    m_pUIInsertPicCtrl->setPictureClickBlockMore([self] {
        if (auto me = self.lock()) me->showSysPicturePickerDlg();
    });
}

void UIHandWrittingDrawView::initPopovers() {
    makeToolControllers();
    m_pUIColorMorePopoverCtrl = ToolPopover(m_pUIColorMoreCtrl.get());
    m_pUILinewidthPopoverCtrl = ToolPopover(m_pUILineWidthCtrl.get());
    m_pUIInsertPicPopoverCtrl = ToolPopover(m_pUIInsertPicCtrl.get());
}

void UIHandWrittingDrawView::presentPopover(UIPopoverController* popover, UIButton* tool) {
    popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        tool->bounds(), tool, UIPopoverArrowDirectionLeft, false);
}

fnd::Ref<popMenuView> UIHandWrittingDrawView::makeMenu(UIViewController* content) {
    auto menu = fnd::make<popMenuView>();
    menu->initWithFrame({{60, 0}, {480, 300}});
    menu->setDismissDelegate(this);
    menu->setArrowDirection(popMenuView::kLeft);
    menu->setBkImageInSetLeftTopRightBottom(12, 0, 0, 0);
    menu->setContentView(fnd::Ref<UIView>(content->view()));
    return menu;
}

// The menu's middle level with the tool's, just right of the column; on the shared host.
void UIHandWrittingDrawView::placeMenu(popMenuView* menu, UIButton* tool, bool atBottom) {
    if (!popMenuView::getSuperView())
        popMenuView::setSuperView(fnd::Ref<UIView>(TopView::getSuperView()));
    UIView* host = popMenuView::getSuperView();
    const CGSize size = menu->getAdaptSize();
    const CGRect button = tool->convertRectToView(tool->bounds(), this);
    CGPoint at = convertPointToView(
        {kToolColumnWidth + 10, button.origin.y - (size.height / 2 - button.size.height / 2)},
        host);
    if (atBottom) at.y = UIScreen::mainScreen()->bounds().size.height - size.height;
    menu->setFrame({at, size});
    menu->show();
}

void UIHandWrittingDrawView::synColor(UIColor* colour) {
    m_pBtnColor2->setColor(fnd::Ref<UIColor>(colour));
    m_pUICanvas->setLineColor(fnd::Ref<UIColor>(colour));
}

void UIHandWrittingDrawView::synLineWidthWithIndex(int32_t index) {
    m_pBtnLineWidth2->setLineIndex(index);
    m_pUICanvas->setLineWidth(UILineWidth::lineWidthWithIndex(index));
}

void UIHandWrittingDrawView::showColourPicker(CGSize size) {
    auto picker = fnd::make<ColorPickerDlg>();
    picker->initWithFrame({{0, 0}, size});
    fnd::Weak<UIHandWrittingDrawView> self(this);
    picker->setColorClickBlock([self](UIColor* colour) {
        if (auto me = self.lock()) me->synColor(colour);
    });
    picker->show();
}

void UIHandWrittingDrawView::onBtnColorClick() {
    if (answersheet::isPad()) {
        m_pUIColorMoreCtrl->setPreferredContentSize(kColourPanelPad);
        presentPopover(m_pUIColorMorePopoverCtrl.get(), m_pBtnColor.get());
        return;
    }
    makeToolControllers();
    if (!m_pUIColorMorePop) m_pUIColorMorePop = makeMenu(m_pUIColorMoreCtrl.get());
    placeMenu(m_pUIColorMorePop.get(), m_pBtnColor.get(), false);
}

void UIHandWrittingDrawView::onBtnLineWidthClick() {
    if (answersheet::isPad()) {
        m_pUILineWidthCtrl->setPreferredContentSize(kWidthPanel);
        presentPopover(m_pUILinewidthPopoverCtrl.get(), m_pBtnLineWidth.get());
        return;
    }
    makeToolControllers();
    if (!m_pUILinewidthPop) m_pUILinewidthPop = makeMenu(m_pUILineWidthCtrl.get());
    placeMenu(m_pUILinewidthPop.get(), m_pBtnLineWidth.get(), false);
}

void UIHandWrittingDrawView::onBtnInsertPicClick() {
    if (answersheet::isPad()) {
        const CGSize area = UIScreen::mainScreen()->applicationFrame().size;
        m_pUIInsertPicCtrl->setPreferredContentSize({area.width - 50, area.height - 50});
        presentPopover(m_pUIInsertPicPopoverCtrl.get(), m_pBtnSelPicture.get());
        return;
    }
    makeToolControllers();
    if (!m_pUIInsertPicPop) m_pUIInsertPicPop = makeMenu(m_pUIInsertPicCtrl.get());
    placeMenu(m_pUIInsertPicPop.get(), m_pBtnSelPicture.get(), true);
}

void UIHandWrittingDrawView::pictureChosen(UIImage* image) {
    m_pUICanvas->setCanvasImage(fnd::Ref<UIImage>(image));
    CloseToolPopup(m_pUIInsertPicPopoverCtrl.get(), m_pUIInsertPicPop.get());
}

void UIHandWrittingDrawView::showSysPicturePickerDlg() {
    CloseToolPopup(m_pUIInsertPicPopoverCtrl.get(), m_pUIInsertPicPop.get());
    if (!mInsertPicMoreView) {
        const CGSize screen = UIScreen::mainScreen()->bounds().size;
        const CGFloat top = 20;  // below the status bar
        const CGRect frame = answersheet::isPad()
                                 ? CGRect{{0, 0}, {680, 480}}
                                 : CGRect{{0, top}, {0.8 * screen.width, screen.height - 2 * top}};
        mInsertPicMoreView = fnd::make<InsertPicMoreView>();
        mInsertPicMoreView->initWithFrame(frame);
        mInsertPicMoreView->imagePicker()->setImagePickerDelegate(this);
        mInsertPicMoreView->setDelegate(this);
    }
    mInsertPicMoreView->imagePicker()->loadSystemImages();
    mInsertPicMoreView->setBDismissWhenTouch(true);
    mInsertPicMoreView->show();
}

void UIHandWrittingDrawView::imageSelected(UIImage* image) {
    if (mInsertPicMoreView) mInsertPicMoreView->dismiss();
    if (image) m_pUICanvas->setCanvasImage(fnd::Ref<UIImage>(image));
}

void UIHandWrittingDrawView::dismissAllDlg() {
    if (mInsertPicMoreView) mInsertPicMoreView->dismiss();
    if (mPopupClearTip) mPopupClearTip->dismiss();
    CloseToolPopup(m_pUIColorMorePopoverCtrl.get(), m_pUIColorMorePop.get());
    CloseToolPopup(m_pUILinewidthPopoverCtrl.get(), m_pUILinewidthPop.get());
    CloseToolPopup(m_pUIInsertPicPopoverCtrl.get(), m_pUIInsertPicPop.get());
}
