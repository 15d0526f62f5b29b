#include "View/AnswerSheet/AnswerSheetQuizPaperView.h"

#include <algorithm>
#include <cmath>

#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibComm/Log.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Input/UITouch.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/AnswerSheet/QuizPaperMarker.h"
#include "View/AnswerSheet/QuizPaperPages.h"

AnswerSheetQuizPaperView::~AnswerSheetQuizPaperView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    releaseTimer();
}

UIView* AnswerSheetQuizPaperView::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    initData();
    initEvent();
    m_ScrollView = fnd::make<UIScrollView>();
    m_ScrollView->initWithFrame(frame);
    m_ScrollView->setBackgroundColor(answersheet::rgb(190, 190, 190));
    m_ScrollView->setDelegate(this);
    m_ScrollView->setBouncesZoom(false);
    m_ScrollView->setMultipleTouchEnabled(true);
    m_ScrollView->setMinimumZoomScale(kMinZoom);
    m_ScrollView->setMaximumZoomScale(kMaxZoom);
    m_ScrollView->setZoomScale(1.0);
    m_ScrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_ScrollView.get());
    UIView* scroll = m_ScrollView.get();
    answersheet::constrain(this, {"H:|-0-[scroll]-0-|", "V:|-0-[scroll]-0-|"}, UIK_VIEWS(scroll));
    return this;
}

void AnswerSheetQuizPaperView::initData() {
    mCurrentPosition = 0;
    mPages.clear();
    auto& centre = NSNotificationCenter::defaultCenter();
    centre.addObserverSelectorNameObject(this, &AnswerSheetQuizPaperView::QuizListAnswerChanged,
                                         "QuesListAnswerChanged");
    centre.addObserverSelectorNameObject(this, &AnswerSheetQuizPaperView::QuizListQuesFocusChanged,
                                         "QuesListQuesFocusChanged");
}

// A single tap waits for the double tap to fail.
void AnswerSheetQuizPaperView::initEvent() {
    auto single = fnd::make<UITapGestureRecognizer>();
    single->initWithTargetAction(this, &AnswerSheetQuizPaperView::fingerTap);
    auto twice = fnd::make<UITapGestureRecognizer>();
    twice->initWithTargetAction(this, &AnswerSheetQuizPaperView::doubleTap);
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice.get());
    single->setDelegate(this);
    twice->setDelegate(this);
    addGestureRecognizer(single.get());
    addGestureRecognizer(twice.get());
}

void AnswerSheetQuizPaperView::setAnswerSheet(CAnswerSheet* sheet) {
    if (!sheet) return;
    std::vector<AQuestion*> questions;
    for (size_t i = 0; i < sheet->GetQuestionCount(); ++i)
        questions.push_back(sheet->GetQuestion(static_cast<int>(i)));
    setImagesAndQuestions(sheet->GetPapers(), questions);
}

void AnswerSheetQuizPaperView::setImagesAndQuestions(const std::vector<std::string>& images,
                                                     const std::vector<AQuestion*>& questions) {
    m_Images = images;
    m_Questions = questions;
    setPages();
    initQuestionView();
    if (!bIsResult) zoomToFitView();
}

// The pages' size comes from the first file's header, so the paper and its markers are laid
// out at once; the pixels are decoded off the main thread and put in place when they come.
void AnswerSheetQuizPaperView::setPages() {
    ++m_pageGeneration;
    m_firstPage = nullptr;
    for (auto& page : mPages) page->setImage(nullptr);
    mPages.clear();
    m_pageWanted.clear();
    if (m_Images.empty()) return;
    m_reduction = 1;
    m_pageProblemTold = false;
    m_firstPage = std::make_shared<quizpaper::PageFile>(m_Images[0]);
    const CGSize size = quizpaper::initPageSize(m_firstPage->size(), m_reduction);
    if (size == CGSizeZero) tellPageNotShown(0);
    mPageWidth = mPageWidth_save = size.width;
    mPageHeight = mPageHeight_save = size.height;
    mPageOrignX = mPageOrignY = 0;
    setContentFrame();
    m_pageWanted.assign(m_Images.size(), false);
    for (size_t i = 0; i < m_Images.size(); ++i) {
        auto page = fnd::make<UIImageView>();
        page->initWithFrame({{mPageOrignX, static_cast<CGFloat>(i) * (mPageHeight + kPageGap)},
                             {mPageWidth, mPageHeight}});
        page->setTag(static_cast<NSInteger>(i));
        m_Content->addSubview(page.get());
        mPages.push_back(page);
        if (i <= 4) requestPage(i);
    }
}

void AnswerSheetQuizPaperView::requestPage(size_t page) {
    if (page >= mPages.size() || mPageWidth_save < 1 || mPageHeight_save < 1) return;
    m_pageWanted[page] = true;
    fnd::Weak<AnswerSheetQuizPaperView> weak(this);
    const uint64_t generation = m_pageGeneration;
    auto ready = [weak, generation, page](fnd::Ref<UIImage> image) {
        auto self = weak.lock();
        if (!self || self->m_pageGeneration != generation || page >= self->mPages.size() ||
            !self->m_pageWanted[page]) {
            return;
        }
        if (!image) self->tellPageNotShown(page);
        self->mPages[page]->setImage(image);
    };
    const CGSize size{mPageWidth_save, mPageHeight_save};
    // The first page's file was opened for the paper's size: its header is not read again.
    if (page == 0 && m_firstPage) {
        quizpaper::decodePageAsync(std::move(m_firstPage), size, std::move(ready));
    } else {
        quizpaper::decodePageAsync(m_Images[page], size, std::move(ready));
    }
}

void AnswerSheetQuizPaperView::tellPageNotShown(size_t page) {
    if (m_pageProblemTold) return;
    m_pageProblemTold = true;
    EventMessageView::shareInstance()->showMessageWithType(
        oc::localizedFormat("IDS_QUIZ_PAGE_NOT_SHOWN", static_cast<int>(page) + 1),
        EventMessageCentredToast);
}

void AnswerSheetQuizPaperView::setContentFrame() {
    const double n = static_cast<double>(m_Images.size());
    const CGSize size{static_cast<float>(mPageWidth),
                      static_cast<float>((mPageHeight + kPageGap) * n - kPageGap)};
    m_ScrollView->setContentSize(size);
    m_ScrollView->setContentOffsetAnimated({0, -m_ScrollView->contentInset().top}, true);
    m_Content = fnd::make<UIView>();
    m_Content->initWithFrame({{0, 0}, size});
    m_ScrollView->addSubview(m_Content.get());
}

// Positions are in pixels of the original pages: scaled by the first page's reduction.
void AnswerSheetQuizPaperView::initQuestionView() {
    m_markerFrames.clear();
    if (m_markerLayer) m_markerLayer->removeFromSuperview();
    m_markerLayer = nullptr;
    if (m_Questions.empty() || !m_Content) return;
    int page = 0;
    const int height = static_cast<int>(mPageHeight);
    std::vector<QuizPaperMarker::Look> looks;
    looks.reserve(m_Questions.size());
    for (const AQuestion* q : m_Questions) {
        const double x = q->m_ptPosition.x * m_reduction;
        const double y = q->m_ptPosition.y * m_reduction;
        page = height > 0 ? static_cast<int>(mPageOrignY + y + kPageGap * page) / height : 0;
        const CGPoint origin{mPageOrignX + x, mPageOrignY + y + kPageGap * page};
        m_markerFrames.push_back(
            {origin, {QuizPaperMarker::kQuestionWidth, QuizPaperMarker::kHeight}});
        const auto position = static_cast<int32_t>(looks.size());
        looks.push_back(QuizPaperMarker::lookOf(
            *q, position, bIsResult, bIsResult ? getAnswerAtIndex(q->GetIndex()) : nullptr));
        QuizPaperMarker::showAnswer(looks.back(), *q, currentAnswerAt(position));
    }
    m_markerLayer = fnd::make<QuizPaperMarkerLayer>();
    m_markerLayer->initWithFrame(m_Content->bounds());
    m_markerLayer->setOpaque(false);
    fnd::Weak<AnswerSheetQuizPaperView> weak(this);
    m_markerLayer->setTapped([weak](int32_t position) {
        if (auto self = weak.lock()) self->markerTapped(position);
    });
    m_markerLayer->setMarkers(m_markerFrames, std::move(looks));
    m_Content->addSubview(m_markerLayer.get());
}

void AnswerSheetQuizPaperView::changeButtonViewWith(int32_t position) {
    AQuestion* q = questionAt(position);
    const QuizPaperMarker::Look* shown = m_markerLayer ? m_markerLayer->lookAt(position) : nullptr;
    if (!q || !shown) return;
    QuizPaperMarker::Look look = *shown;
    QuizPaperMarker::showAnswer(look, *q, currentAnswerAt(position));
    m_markerLayer->setLook(position, std::move(look));
}

AQuestion* AnswerSheetQuizPaperView::questionAt(int32_t position) const {
    return position >= 0 && static_cast<size_t>(position) < m_Questions.size()
               ? m_Questions[static_cast<size_t>(position)]
               : nullptr;
}

// --- Scrolling, zoom and the window of loaded pages ------------------------------------------

void AnswerSheetQuizPaperView::scrollViewDidScroll(UIScrollView* scroll) {
    closeAlertWindows();
    if (scroll->isZooming() || mPageHeight_save <= 0) return;
    const double pitch = (mPageHeight_save + kPageGap) * scroll->zoomScale();
    reloadPagesAt(static_cast<int32_t>(scroll->contentOffset().y / pitch));
}

void AnswerSheetQuizPaperView::reloadPagesAt(int32_t p) {
    if (p == mCurrentPosition) return;
    const int32_t old = mCurrentPosition;
    const int32_t n = static_cast<int32_t>(mPages.size());
    mCurrentPosition = p;
    int32_t show = 0, hide = 0;
    if (old < p) {
        if (p < 3 || p >= n - 2) return;
        show = p + 2;
        hide = p - 3;
    } else {
        if (p < 2 || p >= n - 3) return;
        show = p - 2;
        hide = p + 3;
    }
    ORV_LOG(5, 0, "quiz paper: show page %d, drop page %d\n", show, hide);
    mPages[static_cast<size_t>(hide)]->setImage(nullptr);
    m_pageWanted[static_cast<size_t>(hide)] = false;
    requestPage(static_cast<size_t>(show));
}

void AnswerSheetQuizPaperView::zoomToFitView() {
    if (mPageWidth_save <= 0) return;
    const double s = m_ScrollView->bounds().size.width / mPageWidth_save;
    if (s >= 0.5 && s <= 2) m_ScrollView->setZoomScale(s);
}

void AnswerSheetQuizPaperView::reCalculateSizeData() {
    mPageWidth = mPageWidth_save * m_ScrollView->zoomScale();
    mPageHeight = mPageHeight_save * m_ScrollView->zoomScale();
}

void AnswerSheetQuizPaperView::scrollViewDidZoom(UIScrollView* scroll) {
    if (!m_Content) return;
    const CGSize bounds = scroll->bounds().size;
    const CGSize content = scroll->contentSize();
    const double dx = bounds.width > content.width ? (bounds.width - content.width) / 2 : 0;
    const double dy = bounds.height > content.height ? (bounds.height - content.height) / 2 : 0;
    m_Content->setCenter({content.width / 2 + dx, content.height / 2 + dy});
}

void AnswerSheetQuizPaperView::layoutSubviews() {
    BaseView::layoutSubviews();
    if (m_ScrollView) scrollViewDidZoom(m_ScrollView.get());
}

void AnswerSheetQuizPaperView::doubleTap(UIGestureRecognizer*) {
    if (m_ScrollView->zoomScale() != 1)
        m_ScrollView->setZoomScale(1);
    else
        zoomToFitView();
    reCalculateSizeData();
}

void AnswerSheetQuizPaperView::fingerTap(UIGestureRecognizer*) { closeAlertWindows(); }

std::optional<bool> AnswerSheetQuizPaperView::gestureRecognizerShouldReceiveTouch(
    UIGestureRecognizer*, UITouch* touch) {
    for (UIView* v = touch ? touch->view() : nullptr; v && v != this; v = v->superview())
        if (dynamic_cast<UIControl*>(v)) return false;
    return true;
}
