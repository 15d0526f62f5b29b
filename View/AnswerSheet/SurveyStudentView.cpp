// SurveyStudentView: the screen's construction, the survey content and its layout.
#include "View/AnswerSheet/SurveyStudentView.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Image.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/AnswerSheet/SurveyStyle.h"

namespace {

constexpr CGFloat kToolbarHeight = 60;
constexpr CGFloat kToolbarGray = 247.0 / 255.0;
constexpr CGFloat kClockSide = 32;
constexpr CGFloat kTimeWidth = 100;
constexpr CGFloat kBarEdge = 10;
constexpr CGFloat kSubmitInset = 4;
constexpr CGFloat kSubmitImageWidth = 48;
constexpr CGFloat kSubmitCap = 20;
constexpr CGFloat kSurveyFontSize = 24;
constexpr CGFloat kSubmitFontSize = 20;

// The survey content, in container coordinates.
constexpr CGFloat kQuestionTop = 30;
constexpr CGFloat kQuestionSide = 60;  // from the container's left and right edges
constexpr CGFloat kQuestionMinHeight = 100;
constexpr CGFloat kFrameCap = 12;
constexpr CGFloat kTextInset = 10;
constexpr CGSize kPictureSize{320, 240};
constexpr CGFloat kPictureGap = 20;
constexpr CGFloat kLineGap = 30;
constexpr CGFloat kLineInset = 10;
constexpr CGFloat kItemLeft = 12;
constexpr CGFloat kItemRight = 60;
constexpr CGFloat kItemMinHeight = 60;
constexpr CGFloat kItemGap = 10;
constexpr CGFloat kResultSide = kToolbarHeight - 2 * kSubmitInset;
constexpr CGFloat kUnboundedHeight = 1e6;

// The picture drawn `width` points wide, its aspect kept.
fnd::Ref<UIImage> FittedToWidth(fnd::Ref<UIImage> image, CGFloat width) {
    if (!image || !image->CGImage() || image->CGImage()->width() == 0) return image;
    return UIImage::imageWithCGImageScaleOrientation(
        fnd::Ref<CGImage>(image->CGImage()),
        static_cast<CGFloat>(image->CGImage()->width()) / width, image->imageOrientation());
}

template <class T>
fnd::Ref<T> MakeView() {
    auto view = fnd::make<T>();
    view->initWithFrame(CGRectZero);
    return view;
}

}  // namespace

SurveyStudentView* SurveyStudentView::shareInstance() {
    static std::mutex creation;
    // Never destroyed: at exit its widget would go after the application, asking Qt for a font
    // it no longer has.
    static auto* shared = new fnd::Ref<SurveyStudentView>();
    const std::lock_guard<std::mutex> lock(creation);
    if (!*shared) {
        *shared = fnd::make<SurveyStudentView>();
        (*shared)->init();
    }
    return shared->get();
}

SurveyStudentView* SurveyStudentView::init() {
    initWithFrame(CGRectZero);
    initUI();
    addObserver();
    return this;
}

SurveyStudentView::~SurveyStudentView() {
    removeObserver();
    stopTimer();
}

void SurveyStudentView::initUI() {
    m_scrollView = MakeView<CustomScrollView>();
    m_scrollView->setBackgroundColor(UIColor::whiteColor());
    m_scrollView->setCustomDelegate(this);
    m_scrollView->setDelegate(this);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    addSubview(m_scrollView.get());

    fnd::Ref<BaseView> toolbar = createToolbarView();
    addSubview(toolbar.get());
    uik::makeConstraints(toolbar.get(), [&](uik::ConstraintMaker& make) {
        make.top().left().right().equalTo(this);
        make.height().equalTo(kToolbarHeight);
    });
    uik::makeConstraints(m_scrollView.get(), [&](uik::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(this);
        make.top().equalTo(toolbar->bottomAnchor());
    });
    enableToolBar(false);
    setupStrings();
}

fnd::Ref<BaseView> SurveyStudentView::createToolbarView() {
    auto toolbar = MakeView<BaseView>();
    toolbar->setBackgroundColor(
        UIColor::colorWithRedGreenBlueAlpha(kToolbarGray, kToolbarGray, kToolbarGray, 1));
    toolbar->setOpaque(true);

    m_clockIcon = fnd::make<BaseImageView>();
    m_clockIcon->initWithImage(UIImage::imageNamed("quiz_timer.png"));
    m_timeLeftLabel = MakeView<BaseLabel>();
    auto title = MakeView<BaseLabel>();
    title->setText(oc::localizedText("frm_survey_title"));
    title->setFont(UIFont::boldSystemFontOfSize(kSurveyFontSize));
    title->setTextAlignment(NSTextAlignmentCenter);

    m_submitButton = BaseButton::button();
    const std::string submit = oc::localizedText("frm_top_bar_submit");
    const fnd::Ref<UIFont> submitFont = UIFont::systemFontOfSize(kSubmitFontSize);
    m_submitButton->setTitleForState(submit, UIControlStateNormal);
    m_submitButton->titleLabel()->setFont(submitFont);
    m_submitButton->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    m_submitButton->setTitleColorForState(UIColor::lightGrayColor(), UIControlStateDisabled);
    m_submitButton->setBackgroundImageForState(
        survey_style::stretchedImage("button_standard_normal.9.png", kSubmitCap),
        UIControlStateNormal);
    m_submitButton->setBackgroundImageForState(
        survey_style::stretchedImage("button_standard_pressed.9.png", kSubmitCap),
        UIControlStateHighlighted);
    // The width below leaves the image 48 points.
    m_submitButton->setImageForState(
        FittedToWidth(UIImage::imageNamed("button_submit_normal.png"), kSubmitImageWidth),
        UIControlStateNormal);
    m_submitButton->addTargetActionForControlEvents(this, &SurveyStudentView::submitButtonClicked,
                                                    UIControlEventTouchUpInside);
    const CGFloat submitWidth =
        StringSize::sizeForStringWithFontFontSize(submit, submitFont, kSubmitFontSize).width +
        kSubmitImageWidth + 2 * kBarEdge;

    for (UIView* part : std::initializer_list<UIView*>{m_clockIcon.get(), m_timeLeftLabel.get(),
                                                       title.get(), m_submitButton.get()})
        toolbar->addSubview(part);
    uik::makeConstraints(m_clockIcon.get(), [&](uik::ConstraintMaker& make) {
        make.left().equalTo(toolbar->leftAnchor()).offset(kBarEdge);
        make.centerY().equalTo(toolbar->centerYAnchor());
        make.size().equalTo(CGSize{kClockSide, kClockSide});
    });
    uik::makeConstraints(m_timeLeftLabel.get(), [&](uik::ConstraintMaker& make) {
        make.left().equalTo(m_clockIcon->rightAnchor()).offset(kBarEdge);
        make.centerY().equalTo(toolbar->centerYAnchor());
        make.width().equalTo(kTimeWidth);
    });
    uik::makeConstraints(m_submitButton.get(), [&](uik::ConstraintMaker& make) {
        make.right().equalTo(toolbar->rightAnchor()).offset(-kBarEdge);
        make.top().equalTo(toolbar->topAnchor()).offset(kSubmitInset);
        make.bottom().equalTo(toolbar->bottomAnchor()).offset(-kSubmitInset);
        make.width().equalTo(submitWidth);
    });
    uik::makeConstraints(title.get(), [&](uik::ConstraintMaker& make) {
        make.top().bottom().equalTo(toolbar.get());
        make.left().equalTo(m_timeLeftLabel->rightAnchor());
        make.right().equalTo(m_submitButton->leftAnchor());
    });
    return toolbar;
}

void SurveyStudentView::enableToolBar(bool enable) {
    m_clockIcon->setHidden(!enable);
    m_timeLeftLabel->setHidden(!enable);
    m_submitButton->setHidden(!enable);
}

void SurveyStudentView::setupStrings() {
    m_strTrue = oc::localizedText("frm_quiz_true");
    m_strFalse = oc::localizedText("frm_quiz_false");
    m_arrStrABC.clear();
    for (uint32_t i = 0; i < kMaxChoices; ++i)
        m_arrStrABC.push_back(oc::localizedText("switch_choice_abc" + std::to_string(i)));
}

void SurveyStudentView::removeContent() {
    for (UIView* part : std::initializer_list<UIView*>{m_titleLabel.get(), m_titleImageView.get(),
                                                       m_questionImageView.get(), m_lineView.get(),
                                                       m_resultIcon.get()}) {
        if (part) part->removeFromSuperview();
    }
    m_questionImageView = nullptr;
    m_bShowResultIcon = false;
    for (const auto& item : m_arrChoiceItemView) item->removeFromSuperview();
    m_arrChoiceItemView.clear();
    m_currentChoiceItem = nullptr;
    m_itemHeights.clear();
}

void SurveyStudentView::setContentView(fnd::Ref<UIImage> picture, uint32_t count) {
    if (m_scrollViewContainer) {
        removeContent();
    } else {
        m_scrollViewContainer = MakeView<UIView>();
        m_scrollView->addSubview(m_scrollViewContainer.get());
        uik::makeConstraints(m_scrollViewContainer.get(), [&](uik::ConstraintMaker& make) {
            make.left().top().equalTo(m_scrollView.get());
            make.width().equalTo(m_scrollView->widthAnchor());
        });
        // Set after each layout from the last item's bottom (see layoutView).
        m_containerHeight =
            uik::makeConstraints(m_scrollViewContainer.get(), [&](uik::ConstraintMaker& make) {
                make.height().equalTo(0);
            }).front();
    }
    m_titleLabel = MakeView<BaseLabel>();
    m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
    m_titleLabel->setLineBreakMode(NSLineBreakByWordWrapping);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setFont(UIFont::systemFontOfSize(kSurveyFontSize));
    m_scrollViewContainer->addSubview(m_titleLabel.get());
    m_titleImageView = fnd::make<BaseImageView>();
    m_titleImageView->initWithImage(
        survey_style::stretchedImage("survey_title_background.png", kFrameCap));
    m_scrollViewContainer->addSubview(m_titleImageView.get());
    if (picture) {
        m_questionImageView = fnd::make<BaseImageView>();
        m_questionImageView->initWithImage(picture);
        m_scrollViewContainer->addSubview(m_questionImageView.get());
    }
    placeQuestion(picture != nullptr);

    m_lineView = MakeView<BaseView>();
    m_lineView->setBackgroundColor(UIColor::grayColor());
    m_scrollViewContainer->addSubview(m_lineView.get());
    uik::makeConstraints(m_lineView.get(), [&](uik::ConstraintMaker& make) {
        make.left().equalTo(m_scrollViewContainer->leftAnchor()).offset(kLineInset);
        make.right().equalTo(m_scrollViewContainer->rightAnchor()).offset(-kLineInset);
        make.top().equalTo(m_titleImageView->bottomAnchor()).offset(kLineGap);
        make.height().equalTo(1);
    });
    placeChoiceItems(count);

    m_resultIcon = fnd::make<BaseImageView>();
    m_resultIcon->initWithImage(UIImage::imageNamed("survey_correct.png"));
    addSubview(m_resultIcon.get());
    // In the top bar, where the submit button was: over the content it would hide the
    // choices' texts the student is reading the result from.
    uik::makeConstraints(m_resultIcon.get(), [&](uik::ConstraintMaker& make) {
        make.size().equalTo(CGSize{kResultSide, kResultSide});
        make.right().equalTo(rightAnchor()).offset(-kBarEdge);
        make.centerY().equalTo(topAnchor()).offset(kToolbarHeight / 2);
    });
    m_resultIcon->setHidden(true);
    setNeedsLayout();
}

void SurveyStudentView::placeQuestion(bool withPicture) {
    m_withPicture = withPicture;
    UIView* container = m_scrollViewContainer.get();
    uik::makeConstraints(m_titleImageView.get(), [&](uik::ConstraintMaker& make) {
        make.top().equalTo(container->topAnchor()).offset(kQuestionTop);
        make.left().equalTo(container->leftAnchor()).offset(kQuestionSide);
        if (!withPicture) make.right().equalTo(container->rightAnchor()).offset(-kQuestionSide);
    });
    // At least 100 high: layoutView sets what the text (and the picture) needs.
    m_questionHeight =
        uik::makeConstraints(m_titleImageView.get(), [&](uik::ConstraintMaker& make) {
            make.height().equalTo(kQuestionMinHeight);
        }).front();
    uik::makeConstraints(m_titleLabel.get(), [&](uik::ConstraintMaker& make) {
        make.edges()
            .equalTo(m_titleImageView.get())
            .insets(UIEdgeInsetsMake(kTextInset, kTextInset, kTextInset, kTextInset));
    });
    if (!withPicture) return;
    uik::makeConstraints(m_questionImageView.get(), [&](uik::ConstraintMaker& make) {
        make.size().equalTo(kPictureSize);
        make.left().equalTo(m_titleImageView->rightAnchor()).offset(kPictureGap);
        make.right().equalTo(container->rightAnchor()).offset(-kQuestionSide);
        make.centerY().equalTo(m_titleImageView->centerYAnchor());
    });
}

void SurveyStudentView::placeChoiceItems(uint32_t count) {
    UIView* container = m_scrollViewContainer.get();
    fnd::Weak<SurveyStudentView> weak(this);
    UIView* above = m_lineView.get();
    for (uint32_t i = 0; i < count; ++i) {
        auto item = fnd::make<ChoiceItemView>();
        item->init();
        item->setItemClickedBlock([weak](ChoiceItemView* tapped) {
            if (auto self = weak.lock()) self->choiceItemClicked(tapped);
        });
        container->addSubview(item.get());
        uik::makeConstraints(item.get(), [&](uik::ConstraintMaker& make) {
            make.left().equalTo(container->leftAnchor()).offset(kItemLeft);
            make.right().equalTo(container->rightAnchor()).offset(-kItemRight);
            make.top().equalTo(above->bottomAnchor()).offset(kItemGap);
        });
        m_itemHeights.push_back(uik::makeConstraints(item.get(), [&](uik::ConstraintMaker& make) {
                                    make.height().equalTo(kItemMinHeight);
                                }).front());
        above = item.get();
        m_arrChoiceItemView.push_back(item);
    }
}

void SurveyStudentView::resetUI() {
    enableToolBar(false);
    if (!m_scrollViewContainer) return;
    removeContent();
    m_titleLabel = nullptr;
    m_titleImageView = nullptr;
    m_lineView = nullptr;
    m_resultIcon = nullptr;
    m_scrollViewContainer->removeFromSuperview();
    m_scrollViewContainer = nullptr;
    m_containerHeight = nullptr;
    m_questionHeight = nullptr;
    m_scrollView->setContentSize(CGSizeZero);
}

void SurveyStudentView::layoutSubviews() {
    BaseView::layoutSubviews();
    layoutView();
}

void SurveyStudentView::layoutView() {
    if (!m_scrollViewContainer) return;
    // The layer's scroll view takes no content size from constraints: the texts' heights are
    // measured for the width the container will have, and the scrollable height is the
    // container's laid-out height.
    const CGFloat width = m_scrollView->bounds().size.width;
    const CGFloat frameWidth = m_withPicture
                                   ? width - 2 * kQuestionSide - kPictureGap - kPictureSize.width
                                   : width - 2 * kQuestionSide;
    CGFloat question =
        m_titleLabel
            ->sizeThatFits({std::max<CGFloat>(frameWidth - 2 * kTextInset, 1), kUnboundedHeight})
            .height +
        2 * kTextInset;
    question = std::max(question, kQuestionMinHeight);
    // The picture lies within the frame's height, never above the content's top.
    if (m_withPicture) question = std::max(question, kPictureSize.height);
    if (m_questionHeight->constant() != question) m_questionHeight->setConstant(question);
    const CGFloat itemWidth = width - kItemLeft - kItemRight;
    for (size_t i = 0; i < m_arrChoiceItemView.size(); ++i) {
        const CGFloat need =
            std::max(m_arrChoiceItemView[i]->heightForWidth(itemWidth), kItemMinHeight);
        if (m_itemHeights[i]->constant() != need) m_itemHeights[i]->setConstant(need);
    }
    m_scrollView->layoutIfNeeded();
    m_scrollViewContainer->layoutIfNeeded();
    const UIView* last = m_arrChoiceItemView.empty() ? static_cast<const UIView*>(m_lineView.get())
                                                     : m_arrChoiceItemView.back().get();
    const CGFloat bottom = CGRectGetMaxY(last->frame());
    if (m_containerHeight->constant() != bottom) {
        m_containerHeight->setConstant(bottom);
        m_scrollView->setNeedsLayout();
        m_scrollView->layoutIfNeeded();
    }
    m_scrollView->setContentSize({width, bottom});
}
