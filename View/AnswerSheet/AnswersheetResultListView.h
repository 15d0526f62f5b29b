// AnswersheetResultListView: the graded result of a quiz whose sheet has no page images: one
// row per question, in sheet order, with the row's number, the student's answer, the correct
// answer beside it wherever the two differ, and the points given. It adds up the student's
// points and tells the total to its delegate. The questions and answers stay the caller's
// test result's: the caller keeps that result alive while the view may draw rows.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/AnswerSheet.h"
#include "Library/LibAnswerSheetDataStruct/AnswerSheetTestInfo.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Platform/UIKit/Controllers/UITableViewController.h"
#include "View/AnswerSheet/ASResultListDelegate.h"
#include "View/AnswerSheet/StudentResultAnswers.h"
#include "View/AnswerSheet/UIQuizResultAnswerSheetCell.h"

class AnswersheetResultListView : public BaseView,
                                  public UITableViewDataSource,
                                  public UITableViewDelegate {
public:
    UIView* initWithFrame(CGRect frame) override;

    template <class T>
    void setAsResultListDelegate(T* d) {
        asResultListDelegate = fnd::WeakProtocol<ASResultListDelegate>(d);
    }
    // Shows this student's rows of the result and tells the delegate the total; without a
    // result only the client id is cleared.
    void setTestResultAndClientID(const CAnswerSheetTestResult* result, tagCLIENTID clientID);
    void getQuestions();
    void getAnswers();
    float getScore() const { return mAnswers.totalScore(); }
    void setScore(int32_t score);
    const CStudentAnswer* getAnswerAtIndex(int32_t questionIndex) const {
        return mAnswers.answerTo(questionIndex);
    }
    void show();
    void dismiss() { removeFromSuperview(); }

    // Table.
    std::optional<NSInteger> numberOfSectionsInTableView(UITableView*) override { return 1; }
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView*, NSIndexPath) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath) override;

    UITableView* tableView() const { return m_tableViewController->tableView(); }
    const tagCLIENTID& clientID() const { return mClientID; }

private:
    // The row's cell of the question's kind with both sides filled; null for another kind.
    fnd::Ref<UIQuizResultAnswerSheetCell> resultCell(UITableView* table, const AQuestion& q);

    fnd::Ref<UITableViewController> m_tableViewController;
    CAnswerSheetTestResult mTestResult;
    CAnswerSheet mAnswerSheet;
    std::vector<AQuestion*> mQuestions;
    StudentResultAnswers mAnswers;
    tagCLIENTID mClientID;
    fnd::WeakProtocol<ASResultListDelegate> asResultListDelegate;
};
