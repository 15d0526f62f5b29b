#include "View/AnswerSheet/UIHandWrittingDrawView.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"
#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/Utilities.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/UIKit/Controllers/UIAlertView.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

namespace {

constexpr CGFloat kToolCapInset = 12;

fnd::Ref<UIImage> ToolBackground(const char* name) {
    return answersheet::stretchable(name, kToolCapInset);
}

}  // namespace

UIView* UIHandWrittingDrawView::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    initUI();
    return this;
}

void UIHandWrittingDrawView::initUI() {
    m_pCanvasView = fnd::make<UIView>();
    m_pCanvasView->initWithFrame(CGRectZero);
    m_pCanvasView->setBackgroundColor(UIColor::lightGrayColor());
    m_pCanvasView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_pUICanvas = fnd::make<UICanvas>();
    m_pUICanvas->initWithFrame({{0, 0}, kCanvasSize});
    m_pCameraView = fnd::make<UIView>();
    m_pCameraView->initWithFrame({{0, 0}, kCanvasSize});
    m_pCameraView->setBackgroundColor(UIColor::blackColor());
    for (UIView* v : {static_cast<UIView*>(m_pUICanvas.get()), m_pCameraView.get()}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_pCanvasView->addSubview(v);
        answersheet::constrain(m_pCanvasView.get(), {"H:[v(==800)]", "V:[v(==600)]"}, UIK_VIEWS(v));
        answersheet::centre(m_pCanvasView.get(), v, NSLayoutAttributeCenterX);
        answersheet::centre(m_pCanvasView.get(), v, NSLayoutAttributeCenterY);
    }
    m_pToolBar = makeToolColumn();
    if (answersheet::isPad()) initPopovers();
    initClearPopupView();
    UIView* area = m_pCanvasView.get();
    UIView* tools = m_pToolBar.get();
    addSubview(area);
    addSubview(tools);
    initFinishOperateView();
    answersheet::constrain(
        this, {"H:|-0-[tools(==w)]-0-[area]-0-|", "V:|-0-[tools]-0-|", "V:|-0-[area]-0-|"},
        UIK_VIEWS(tools, area), {{"w", kToolColumnWidth}});
    fnd::Weak<UIHandWrittingDrawView> self(this);
    m_pUICanvas->setShowFinishOperationViewBlock([self](CGPoint p) {
        if (auto me = self.lock()) me->showFinishOperationView(p);
    });
    showCanvas();
    synColor(UIColor::blackColor().get());
    synLineWidthWithIndex(1);
    onBtnPenClick();
}

fnd::Ref<UIButton> UIHandWrittingDrawView::makeToolButton(Tool tool, const char* picture) {
    auto b = UIButton::buttonWithType(UIButtonTypeCustom);
    b->setTag(tool);
    if (picture) b->setImageForState(UIImage::imageNamed(picture), UIControlStateNormal);
    switch (tool) {
        case kPen:
        case kEraser:
            b->setBackgroundImageForState(ToolBackground("button_style1_pressed.png"),
                                          UIControlStateHighlighted);
            b->setBackgroundImageForState(ToolBackground("button_style1_checked.png"),
                                          UIControlStateSelected);
            b->setBackgroundImageForState(ToolBackground("button_style1_pressed.png"),
                                          UIControlStateSelected | UIControlStateHighlighted);
            break;
        case kColour:
        case kWidth:
            b->setBackgroundImageForState(ToolBackground("button_style5_normal.png"),
                                          UIControlStateNormal);
            b->setBackgroundImageForState(ToolBackground("button_style5_pressed.png"),
                                          UIControlStateHighlighted);
            break;
        default:
            b->setBackgroundImageForState(ToolBackground("button_style1_pressed.png"),
                                          UIControlStateHighlighted);
            break;
    }
    b->setTranslatesAutoresizingMaskIntoConstraints(false);
    b->addTargetActionForControlEvents(this, &UIHandWrittingDrawView::evTouchUpInside,
                                       UIControlEventTouchUpInside);
    return b;
}

// Seven buttons stacked without gaps, the block centred in the column.
fnd::Ref<UIView> UIHandWrittingDrawView::makeToolColumn() {
    auto column = fnd::make<UIView>();
    column->initWithFrame(CGRectZero);
    column->setBackgroundColor(answersheet::rgb(252, 252, 252));
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_pBtnPen = makeToolButton(kPen, "as_pencil");
    m_pBtnColor = makeToolButton(kColour, nullptr);
    m_pBtnColor->addTargetActionForControlEvents(this, &UIHandWrittingDrawView::evTouchDownInside,
                                                 UIControlEventTouchDown);
    m_pBtnLineWidth = makeToolButton(kWidth, nullptr);
    m_pBtnErase = makeToolButton(kEraser, "as_eraser");
    m_pBtnSelPicture = makeToolButton(kPicture, "as_insertpic");
    m_pBtnCamera = makeToolButton(kCamera, "as_camera");
    m_pBtnClear = makeToolButton(kClear, "as_clear");
    m_pBtnColor2 = fnd::make<UIColorMoreBtn>();
    m_pBtnLineWidth2 = fnd::make<UILineWidthBtn>();
    for (auto [face, host] : {std::pair<UIView*, UIButton*>{m_pBtnColor2.get(), m_pBtnColor.get()},
                              {m_pBtnLineWidth2.get(), m_pBtnLineWidth.get()}}) {
        face->initWithFrame(CGRectZero);
        face->setUserInteractionEnabled(false);
        face->setBackgroundColor(UIColor::clearColor());
        face->setTranslatesAutoresizingMaskIntoConstraints(false);
        host->addSubview(face);
        answersheet::constrain(host, {"H:|-0-[face]-0-|", "V:|-0-[face]-0-|"}, UIK_VIEWS(face));
    }
    const CGFloat side = answersheet::isPad() ? 48 : 36;
    UIView* previous = nullptr;
    for (UIButton* b :
         {m_pBtnPen.get(), m_pBtnColor.get(), m_pBtnLineWidth.get(), m_pBtnErase.get(),
          m_pBtnSelPicture.get(), m_pBtnCamera.get(), m_pBtnClear.get()}) {
        column->addSubview(b);
        answersheet::constrain(column.get(), {"H:[b(==s)]", "V:[b(==s)]"}, UIK_VIEWS(b),
                               {{"s", side}});
        answersheet::centre(column.get(), b, NSLayoutAttributeCenterX);
        if (previous)
            answersheet::constrain(column.get(), {"V:[previous]-0-[b]"}, UIK_VIEWS(previous, b));
        previous = b;
    }
    // The fourth of seven stacked buttons centred: the block is centred in the column.
    answersheet::centre(column.get(), m_pBtnErase.get(), NSLayoutAttributeCenterY);
    return column;
}

UIButton* UIHandWrittingDrawView::toolButton(Tool tool) const {
    for (UIButton* b :
         {m_pBtnPen.get(), m_pBtnColor.get(), m_pBtnLineWidth.get(), m_pBtnErase.get(),
          m_pBtnSelPicture.get(), m_pBtnCamera.get(), m_pBtnClear.get()})
        if (b->tag() == tool) return b;
    return nullptr;
}

void UIHandWrittingDrawView::evTouchUpInside(NSObject* sender) {
    auto* b = dynamic_cast<UIButton*>(sender);
    if (!b) return;
    switch (b->tag()) {
        case kPen:
            onBtnPenClick();
            break;
        case kColour:
            onBtnColorClick();
            break;
        case kWidth:
            onBtnLineWidthClick();
            break;
        case kEraser:
            onBtnEraserClick();
            break;
        case kPicture:
            onBtnInsertPicClick();
            break;
        case kCamera:
            showCamera();
            break;
        case kClear:
            onBtnClearClick();
            break;
        default:
            break;
    }
}

void UIHandWrittingDrawView::evTouchDownInside(NSObject*) { m_pBtnColor2->setNeedsDisplay(); }

void UIHandWrittingDrawView::setQsIndexAndAnswer(int32_t index, const std::string& path) {
    m_qsIndex = index;
    m_strAnswer = path;
    m_pUICanvas->setCanvasBackground(path.empty() ? nullptr
                                                  : UIImage::imageWithContentsOfFile(path));
}

void UIHandWrittingDrawView::clearCanvas() { m_pUICanvas->clearCanvas(); }

void UIHandWrittingDrawView::onBtnPenClick() {
    if (!m_pBtnPen->isSelected()) {
        m_pBtnPen->setSelected(true);
        m_pBtnErase->setSelected(false);
    }
    m_pUICanvas->setPenWithWidth(fnd::Ref<UIColor>(m_pBtnColor2->getColor()),
                                 m_pBtnLineWidth2->getLineWidth());
}

void UIHandWrittingDrawView::onBtnEraserClick() {
    if (!m_pBtnErase->isSelected()) {
        m_pBtnErase->setSelected(true);
        m_pBtnPen->setSelected(false);
    }
    m_pUICanvas->setIsEraser();
}

// --- The finish button of a picture being placed -----------------------------------------

void UIHandWrittingDrawView::initFinishOperateView() {
    const std::string title = oc::localizedText("shareboard_finish_graph");
    mFinishOperareView = answersheet::titledStyle1Button(title, 0);
    mFinishOperareView->setTitleEdgeInsets({10, 10, 10, 10});
    const fnd::Ref<UIFont> font(mFinishOperareView->titleLabel()->font());
    const CGSize text = StringSize::sizeForStringWithFontFontSizeSize(
        title, font, font ? font->pointSize() : 17, {200, 200});
    mFinishOperareView->setFrame(
        {{0, 0}, {std::ceil(text.width) + 20, std::ceil(text.height) + 20}});
    mFinishOperareView->setHidden(true);
    mFinishOperareView->addTargetActionForControlEvents(
        this, &UIHandWrittingDrawView::hideFinishOperationView, UIControlEventTouchUpInside);
    addSubview(mFinishOperareView.get());
}

// One point left of and above the picture's lower-left corner, kept inside this view and
// right of the tool column.
void UIHandWrittingDrawView::showFinishOperationView(CGPoint point) {
    const CGPoint at = m_pUICanvas->convertPointToView({point.x - 1, point.y - 1}, this);
    const CGSize size = mFinishOperareView->frame().size;
    const CGSize view = bounds().size;
    CGFloat x = at.x, y = at.y;
    if (x < kToolColumnWidth)
        x = kToolColumnWidth;
    else if (x + size.width > view.width)
        x = view.width - size.width;
    if (y < 0)
        y = 0;
    else if (y + size.height > view.height)
        y = view.height - size.height;
    mFinishOperareView->setFrame({{x, y}, size});
    mFinishOperareView->setHidden(false);
    bringSubviewToFront(mFinishOperareView.get());
}

void UIHandWrittingDrawView::hideFinishOperationView() {
    mFinishOperareView->setHidden(true);
    m_pUICanvas->startNextGraph();
}

// --- Clearing ------------------------------------------------------------------------------

void UIHandWrittingDrawView::initClearPopupView() {
    const CGFloat width =
        answersheet::isPad() ? 600 : 0.8 * UIScreen::mainScreen()->bounds().size.width;
    mPopupClearTip = fnd::make<CPopupView>();
    mPopupClearTip->initWithFrame({{0, 0}, {width, 200}});
    auto content = fnd::make<UIView>();
    content->initWithFrame(CGRectZero);
    auto text = answersheet::label(oc::localizedText("dlg_confirm_clear_canvas"), 17,
                                   UIColor::blackColor());
    text->setNumberOfLines(0);
    text->setTextAlignment(NSTextAlignmentCenter);
    content->addSubview(text.get());
    UIView* label = text.get();
    answersheet::constrain(content.get(), {"H:|-20-[label]-20-|", "V:|-30-[label]-30-|"},
                           UIK_VIEWS(label));
    mPopupClearTip->setView(content.get());
    mPopupClearTip->setTitle(oc::localizedText("dlg_confirm_clear_canvas_title"));
    mPopupClearTip->setItems({oc::localizedText("btn_no"), oc::localizedText("btn_yes")});
    mPopupClearTip->setBDismissWhenTouch(true);
    mPopupClearTip->setDelegate(this);
}

void UIHandWrittingDrawView::onBtnClearClick() { mPopupClearTip->show(); }

void UIHandWrittingDrawView::cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) {
    if (popup != mPopupClearTip.get()) return;
    popup->dismiss();
    if (index == 1) m_pUICanvas->clearCanvas();
}

// --- Confirming ----------------------------------------------------------------------------

std::string UIHandWrittingDrawView::saveAnswerImage() {
    const fnd::Ref<UIImage> image = m_pUICanvas->getCanvasImage();
    if (!image) return {};
    const std::string folder = CHelpFunction::GetDocumentsFolder() + kAnswerFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = folder + "/" + NSUUID::UUID()->UUIDString() + ".png";
    return !error && Utilities::saveImageToFileAtPath(image.get(), path) ? path : std::string();
}

// A failed save keeps the previous answer: the owner hears nothing and the student is told.
void UIHandWrittingDrawView::onDoneClicked() {
    if (!mFinishOperareView->isHidden()) mFinishOperareView->setHidden(true);
    auto* owner = delegate.get();
    if (!owner) return;
    const std::string path = saveAnswerImage();
    if (path.empty()) {
        auto alert = fnd::make<UIAlertView>();
        alert->initWithTitleMessageCancelButtonTitleOtherButtonTitles(
            oc::localizedText("dlg_handwriting_not_saved_title"),
            oc::localizedText("dlg_handwriting_not_saved"), oc::localizedText("btn_ok"), {});
        alert->show();
        return;
    }
    m_strAnswer = path;
    owner->onEditHandWrittingFinishAndAnswer(m_qsIndex, m_strAnswer);
}
