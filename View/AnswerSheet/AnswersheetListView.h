// AnswersheetListView: the student's answer form for one sheet: one row per question with the
// editor of its kind, and a bottom bar with the number of unanswered questions and buttons to
// the previous and next unanswered one. Every change is stored in the question's answer at
// once, encoded and handed to the answer-sheet work for the teacher, and written to the
// sheet's answers file. The quiz paper beside it keeps in step through notifications. The
// questions are shared with the owner's sheet: an answer replaced here is seen there.
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"
#include "Library/LibAnswerSheetDataStruct/TrueFalseAnswer.h"
#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Platform/Foundation/Notification.h"
#include "View/AnswerSheet/ASListDelegate.h"
#include "View/AnswerSheet/AnswerSheetTableViewController.h"
#include "View/AnswerSheet/UIQuizEditChoiceCell.h"
#include "View/AnswerSheet/UIQuizEditCompletionCell.h"
#include "View/AnswerSheet/UIQuizEditEssayCell.h"
#include "View/AnswerSheet/UIQuizEditHandWrittingCell.h"
#include "View/AnswerSheet/UIQuizEditTrueFalseCell.h"

class AnswersheetListView : public BaseView,
                            public UITableViewDataSource,
                            public UITableViewDelegate,
                            public UIQuizEditChoiceCellDelegate,
                            public UIQuizEditTrueFalseCellDelegate,
                            public UIQuizEditCompletionCellDelegate,
                            public UIQuizEditEssayCellDelegate,
                            public UIQuizEditHandWrittingCellDelegate {
public:
    static constexpr NSInteger kPrevTag = 1011, kNextTag = 1012;
    static constexpr CGFloat kBarHeight = 54;
    static constexpr CGFloat kNarrowWidth = 200;  // at or below, the bar's buttons hide

    ~AnswersheetListView() override;
    UIView* initWithFrame(CGRect frame) override;

    template <class T>
    void setAsListDelegate(T* d) {
        m_asListDelegate = fnd::WeakProtocol<ASListDelegate>(d);
    }
    ASListDelegate* asListDelegate() const { return m_asListDelegate.get(); }
    // Shows a sheet (its questions shared) whose answers file is `answersPath`; focus starts
    // on no row. Without a sheet nothing happens.
    void setAnswerSheetAndAnswerPath(const CAnswerSheet* sheet, const std::string& answersPath);
    // The handwriting editor finished: the image at `path` becomes the row's answer.
    void updateHandWrittingCellAtWithAns(int32_t row, const std::string& path);
    // Every answer was stored and sent as it changed: nothing is left to do here.
    void submitAllAnswer() {}
    void dismiss();
    void show();
    void initQuestionItems();
    void layoutSubviews() override;

    // Table.
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView*, NSIndexPath) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath) override;

    // Cells.
    void onChoiceCellBtnAnswerClickWithIndex(int32_t row, int32_t choice) override;
    void onTrueFalseCellBtnTrueClick(int32_t row) override;
    void onTrueFalseCellBtnFalseClick(int32_t row) override;
    void onCompletionBlankGetFocusAtCellAndEditTop(int32_t row, double top) override;
    void onCompletionAnswerChanged(const std::vector<std::string>& texts) override;
    void onCompletionAnswerChangedIndexAndAns(int32_t row,
                                              const std::vector<std::string>& texts) override;
    void onEssayBlankGetFocusAtCell(int32_t row) override;
    void onEssayAnswerChangedAtIndex(const std::string& text, int32_t row) override;
    void onHandWrittingImageClickedAtWithAns(int32_t row, const std::string& path) override;

    UITableView* tableView() const;
    BaseButton* prevButton() const { return m_prevButton.get(); }
    BaseButton* nextButton() const { return m_nextButton.get(); }
    BaseLabel* noAnswerCountLabel() const { return m_noAnswerCount.get(); }
    int32_t currentRow() const { return m_currentRow; }
    int getNoAnswerCount();

private:
    static constexpr CGFloat kBarButtonWidth = 70, kBarButtonHeight = 46, kCountFontSize = 16;

    static int32_t userInfoInt(const fnd::Dictionary& info, const char* key);
    void focusOnCurrentRow(int32_t row);
    void buttonClicked(NSObject* sender);
    bool checkAnsValidAt(int32_t row) const;
    void setNoAnswerCount();
    bool isRowVisible(int32_t row) const;
    void submitByTypeAtIndex(QUESTION_TYPE kind, int32_t row);
    void submitSingleAnswerAt(int32_t row);
    void sendAnswer(const AQuestion& question, int32_t row);
    void replaceAnswer(AQuestion& question, std::unique_ptr<AAnswer> answer);
    void toggleTrueFalse(int32_t row, CTrueFalseAnswer::ANSWER_VALUE pressed);
    fnd::Ref<BaseView> createBottomBarView();
    UITableViewCell* visibleCell(int32_t row) const;
    void observeNotifications();

    void keyboardDidShow(NSNotification*);
    void quesViewClicked(NSNotification*);
    void alertChoiceClicked(NSNotification*);
    void alertTrueFalseClicked(NSNotification*);
    void alertEssayEdit(NSNotification*);
    void alertCompletionEdit(NSNotification*);

    fnd::Ref<BaseButton> m_prevButton, m_nextButton;
    fnd::Ref<BaseLabel> m_noAnswerCount;
    fnd::Ref<AnswerSheetTableViewController> m_tableViewController;
    CAnswerSheet mAnswerSheet;
    std::string gQuizAnswersFile;
    std::optional<std::string> EssayAnswer;
    std::vector<std::string> CompletionAnswers;
    int32_t m_currentRow = -1;
    bool m_flagShowAlert = false;
    double m_editingTextTop = -1;
    CGSize m_laidOutSize{-1, -1};
    fnd::WeakProtocol<ASListDelegate> m_asListDelegate;
};
