#include "View/AnswerSheet/AnswersheetListView.h"

#include "Library/LibComm/Log.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "View/AnswerSheet/AnswerSheetCells.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

using answersheet::dequeueCell;
using answersheet::kCellChoice;
using answersheet::kCellCompletion;
using answersheet::kCellEssay;
using answersheet::kCellHandWritting;
using answersheet::kCellTrueFalse;
using answersheet::rowPath;

AnswersheetListView::~AnswersheetListView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

UIView* AnswersheetListView::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    observeNotifications();
    m_tableViewController = fnd::make<AnswerSheetTableViewController>();
    m_tableViewController->initWithStyle(UITableViewStylePlain);
    UITableView* table = m_tableViewController->tableView();
    table->setFrame(CGRectZero);
    table->setDataSource(this);
    table->setDelegate(this);
    auto bottomBar = createBottomBarView();
    for (UIView* v : {static_cast<UIView*>(table), static_cast<UIView*>(bottomBar.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    answersheet::constrain(
        this,
        {"H:|-0-[table]-0-|", "H:|-0-[bottomBar]-0-|", "V:|-0-[table]-0-[bottomBar(==bar)]-0-|"},
        UIK_VIEWS(table, bottomBar), {{"bar", kBarHeight}});
    return this;
}

// Idempotent: a list reused for a new paper after a submit listens again.
void AnswersheetListView::observeNotifications() {
    auto& centre = NSNotificationCenter::defaultCenter();
    centre.removeObserver(this);
    centre.addObserverSelectorNameObject(this, &AnswersheetListView::quesViewClicked,
                                         "quesViewClicked");
    centre.addObserverSelectorNameObject(this, &AnswersheetListView::alertChoiceClicked,
                                         "alertChoiceClicked");
    centre.addObserverSelectorNameObject(this, &AnswersheetListView::alertTrueFalseClicked,
                                         "alertTrueFalseClicked");
    centre.addObserverSelectorNameObject(this, &AnswersheetListView::alertEssayEdit,
                                         "alertEssayEdit");
    centre.addObserverSelectorNameObject(this, &AnswersheetListView::alertCompletionEdit,
                                         "alertCompletionEdit");
    centre.addObserverSelectorNameObject(this, &AnswersheetListView::keyboardDidShow,
                                         UIKeyboardDidShowNotification);
}

fnd::Ref<BaseView> AnswersheetListView::createBottomBarView() {
    auto bar = fnd::make<BaseView>();
    bar->initWithFrame(CGRectZero);
    auto background = fnd::make<BaseImageView>();
    background->initWithFrame(CGRectZero);
    background->setBackgroundColor(UIColor::colorWithWhiteAlpha(237 / 255.0, 1));
    background->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar->addSubview(background.get());
    bar->addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            background.get(), NSLayoutAttributeCenterY, NSLayoutRelationEqual, bar.get(),
            NSLayoutAttributeCenterY, 1, 0)
            .get());

    m_noAnswerCount =
        answersheet::label(oc::localizedFormat("IDS_ANSWER_NOANSWERCOUNT", 0), kCountFontSize,
                           UIColor::colorWithWhiteAlpha(114 / 255.0, 1));
    m_prevButton = answersheet::standardButton(kPrevTag);
    m_prevButton->setImageForState(UIImage::imageNamed("answer_prev_question.png"),
                                   UIControlStateNormal);
    m_nextButton = answersheet::standardButton(kNextTag);
    m_nextButton->setImageForState(UIImage::imageNamed("answer_next_question.png"),
                                   UIControlStateNormal);
    for (UIView* v :
         {static_cast<UIView*>(m_noAnswerCount.get()), static_cast<UIView*>(m_prevButton.get()),
          static_cast<UIView*>(m_nextButton.get())})
        bar->addSubview(v);
    for (BaseButton* b : {m_prevButton.get(), m_nextButton.get()}) {
        b->addTargetActionForControlEvents(this, &AnswersheetListView::buttonClicked,
                                           UIControlEventTouchUpInside);
        bar->addConstraint(
            NSLayoutConstraint::
                constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
                    b, NSLayoutAttributeCenterY, NSLayoutRelationEqual, bar.get(),
                    NSLayoutAttributeCenterY, 1, 0)
                    .get());
    }
    uik::ViewsDictionary views{{"background", background.get()},
                               {"count", m_noAnswerCount.get()},
                               {"prev", m_prevButton.get()},
                               {"next", m_nextButton.get()}};
    answersheet::constrain(
        bar.get(),
        {"H:|-0-[background]-0-|", "V:[background(==bar)]",
         "H:|-4-[count]-[prev(==width)]-5-[next(==width)]-4-|", "V:|-0-[count]-0-|",
         "V:[prev(==height)]", "V:[next(==height)]"},
        views, {{"bar", kBarHeight}, {"width", kBarButtonWidth}, {"height", kBarButtonHeight}});
    return bar;
}

UITableView* AnswersheetListView::tableView() const { return m_tableViewController->tableView(); }

void AnswersheetListView::layoutSubviews() {
    BaseView::layoutSubviews();
    // Only a new size closes the keyboard: a pass for the count's new text must not end the
    // editing that changed it.
    if (bounds().size != m_laidOutSize) endEditing(true);
    m_laidOutSize = bounds().size;
    const bool narrow = bounds().size.width <= kNarrowWidth;
    m_prevButton->setHidden(narrow);
    m_nextButton->setHidden(narrow);
}

void AnswersheetListView::setAnswerSheetAndAnswerPath(const CAnswerSheet* sheet,
                                                      const std::string& answersPath) {
    if (!sheet) return;
    observeNotifications();  // a submit's dismiss stopped them
    m_currentRow = -1;
    mAnswerSheet = *sheet;  // the same question objects as the owner's sheet
    gQuizAnswersFile = answersPath;
    // Nothing of the previous paper's place shows: no row highlighted, the first row on top.
    if (const auto selected = tableView()->indexPathForSelectedRow())
        tableView()->deselectRowAtIndexPathAnimated(*selected, false);
    tableView()->setContentOffset({0, -tableView()->contentInset().top});
    tableView()->reloadData();
    setNoAnswerCount();
}

void AnswersheetListView::initQuestionItems() {
    std::vector<NSIndexPath> rows;
    for (size_t i = 0; i < mAnswerSheet.GetQuestionCount(); ++i)
        rows.push_back(rowPath(static_cast<int32_t>(i)));
    tableView()->insertRowsAtIndexPathsWithRowAnimation(rows, UITableViewRowAnimationAutomatic);
}

void AnswersheetListView::dismiss() {
    m_currentRow = -1;
    m_editingTextTop = -1;
    m_flagShowAlert = false;
    EssayAnswer = std::string();
    CompletionAnswers.clear();
    NSNotificationCenter::defaultCenter().removeObserver(this);
    removeFromSuperview();
}

void AnswersheetListView::show() {
    setFrame({{0, 20}, {1024, 748}});
    answersheet::addToKeyRoot(this);
}

// --- Table -------------------------------------------------------------------------------

NSInteger AnswersheetListView::tableViewNumberOfRowsInSection(UITableView*, NSInteger) {
    return static_cast<NSInteger>(mAnswerSheet.GetQuestionCount());
}

std::optional<CGFloat> AnswersheetListView::tableViewHeightForRowAtIndexPath(UITableView*,
                                                                             NSIndexPath ip) {
    const AQuestion* q = mAnswerSheet.GetQuestion(static_cast<int>(ip.row()));
    if (!q) return 0.0;
    switch (q->GetType()) {
        case QUESTION_TYPE_CHOICE:
            return UIQuizEditChoiceCell::kHeight;
        case QUESTION_TYPE_TRUE_FALSE:
            return UIQuizEditTrueFalseCell::kHeight;
        case QUESTION_TYPE_COMPLETION:
            return UIQuizEditCompletionCell::heightFor(q->ToCompletionQuestion()->GetBlankCount());
        case QUESTION_TYPE_ESSAY:
            return UIQuizEditEssayCell::kHeight;
        case QUESTION_TYPE_HANDWRITING:
            return UIQuizEditHandWrittingCell::kHeight;
        default:
            return 0.0;
    }
}

fnd::Ref<UITableViewCell> AnswersheetListView::tableViewCellForRowAtIndexPath(UITableView* table,
                                                                              NSIndexPath ip) {
    const int32_t row = static_cast<int32_t>(ip.row());
    AQuestion* q = mAnswerSheet.GetQuestion(row);
    bool made = false;
    const auto prepare = [&](UIQuizEditAnswerSheetCell* cell) { cell->setIndex(row); };
    switch (q ? q->GetType() : QUESTION_TYPE_UNKNOWN) {
        case QUESTION_TYPE_CHOICE: {
            auto cell = dequeueCell<UIQuizEditChoiceCell>(table, kCellChoice, made);
            cell->setQuizEditChoiceCellDelegate(this);
            prepare(cell.get());
            cell->setChoiceCount(q->ToChoiceQuestion()->GetChoiceCount());
            cell->setChoiceAnswer(q->GetAnswer()->ToChoiceAnswer()->GetChoiceIndex());
            return cell;
        }
        case QUESTION_TYPE_TRUE_FALSE: {
            auto cell = dequeueCell<UIQuizEditTrueFalseCell>(table, kCellTrueFalse, made);
            cell->setQuizEditTrueFalseCellDelegate(this);
            prepare(cell.get());
            switch (q->GetAnswer()->ToTrueFalseAnswer()->GetAnswer()) {
                case CTrueFalseAnswer::AV_CORRECT:
                    cell->setAnswerCorrect();
                    break;
                case CTrueFalseAnswer::AV_WRONG:
                    cell->setAnswerWrong();
                    break;
                default:
                    cell->setAnswerNull();
                    break;
            }
            return cell;
        }
        case QUESTION_TYPE_COMPLETION: {
            const int32_t blanks = q->ToCompletionQuestion()->GetBlankCount();
            auto cell = dequeueCell<UIQuizEditCompletionCell>(
                table, fnd::stringWithFormat(kCellCompletion, blanks), made);
            if (made) cell->setCurrentBlankCount(blanks);
            cell->setQuizEditCompletionCellDelegate(this);
            prepare(cell.get());
            cell->setContent(CCompletionAnswer::AnswerStringToAnswerItem(
                q->GetAnswer()->ToCompletionAnswer()->GetAnswer(), blanks));
            return cell;
        }
        case QUESTION_TYPE_ESSAY: {
            auto cell = dequeueCell<UIQuizEditEssayCell>(table, kCellEssay, made);
            cell->setQuizEditEssayCellDelegate(this);
            prepare(cell.get());
            cell->setContent(q->GetAnswer()->ToEssayAnswer()->GetAnswer());
            return cell;
        }
        case QUESTION_TYPE_HANDWRITING: {
            auto cell = dequeueCell<UIQuizEditHandWrittingCell>(table, kCellHandWritting, made);
            cell->setQuizEditHandWrittingCellDelegate(this);
            prepare(cell.get());
            cell->setHandWrittingImage(q->GetAnswer()->ToHandWritingAnswer()->GetAnswer());
            return cell;
        }
        default: {
            // A kind without an editor: an empty row of height 0.
            return answersheet::emptyCell(table);
        }
    }
}

void AnswersheetListView::tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath ip) {
    focusOnCurrentRow(static_cast<int32_t>(ip.row()));
}

UITableViewCell* AnswersheetListView::visibleCell(int32_t row) const {
    return tableView()->cellForRowAtIndexPath(rowPath(row));
}

bool AnswersheetListView::isRowVisible(int32_t row) const {
    for (const NSIndexPath& ip : tableView()->indexPathsForVisibleRows())
        if (ip.row() == row) return true;
    return false;
}

// --- Focus, previous and next, unanswered count -----------------------------------------

void AnswersheetListView::focusOnCurrentRow(int32_t row) {
    const AQuestion* q = mAnswerSheet.GetQuestion(row);
    if (!q) return;
    ORV_LOG(2, 0, "===clicked new row: %d, last row is: %d === \n", row, m_currentRow);
    tableView()->selectRowAtIndexPathAnimatedScrollPosition(
        rowPath(row), true,
        isRowVisible(row) ? UITableViewScrollPositionNone : UITableViewScrollPositionMiddle);
    const auto announce = [&] {
        m_currentRow = row;
        NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
            "QuesListQuesFocusChanged", this, {{"index", row}});
    };
    if (m_currentRow == -1) {
        announce();
        return;
    }
    if (row != m_currentRow) announce();
    if (m_flagShowAlert) {
        m_flagShowAlert = false;
        return;
    }
    if (q->GetType() != QUESTION_TYPE_COMPLETION && q->GetType() != QUESTION_TYPE_ESSAY)
        endEditing(true);
}

void AnswersheetListView::buttonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    if (!button) return;
    const NSInteger tag = button->tag();
    if (tag == kNextTag || tag == kPrevTag) {
        if (m_currentRow == -1) {
            focusOnCurrentRow(0);
        } else {
            const int32_t n = static_cast<int32_t>(mAnswerSheet.GetQuestionCount());
            const int32_t step = tag == kNextTag ? 1 : -1;
            int32_t row = m_currentRow;
            for (int32_t i = 0; i < n; ++i) {
                row = (row + step + n) % n;
                if (!checkAnsValidAt(row)) break;
            }
            focusOnCurrentRow(row);
        }
    }
    endEditing(true);
}

bool AnswersheetListView::checkAnsValidAt(int32_t row) const {
    const AQuestion* q = mAnswerSheet.GetQuestion(row);
    return q && q->GetAnswer() && q->GetAnswer()->IsValid();
}

int AnswersheetListView::getNoAnswerCount() {
    int count = 0;
    for (size_t i = 0; i < mAnswerSheet.GetQuestionCount(); ++i)
        if (!checkAnsValidAt(static_cast<int32_t>(i))) ++count;
    m_prevButton->setEnabled(count > 0);
    m_nextButton->setEnabled(count > 0);
    return count;
}

void AnswersheetListView::setNoAnswerCount() {
    m_noAnswerCount->setText(oc::localizedFormat("IDS_ANSWER_NOANSWERCOUNT", getNoAnswerCount()));
}

// --- Keyboard ------------------------------------------------------------------------------

// The focused editor is brought to the top of the table: an essay row whole, a completion
// blank 10 points below the table's top edge. Both moves are immediate, so the second one
// lands on the first.
void AnswersheetListView::keyboardDidShow(NSNotification*) {
    if (m_editingTextTop == -1) return;
    UITableView* table = tableView();
    if (mAnswerSheet.GetQuestion(m_currentRow)) {
        table->scrollToRowAtIndexPathAtScrollPositionAnimated(rowPath(m_currentRow),
                                                              UITableViewScrollPositionTop, false);
        const CGPoint offset = table->contentOffset();
        table->setContentOffset({offset.x, offset.y + m_editingTextTop - 10});
    }
    m_editingTextTop = -1;
}
