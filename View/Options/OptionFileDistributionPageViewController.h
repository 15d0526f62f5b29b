// OptionFileDistributionPageViewController: the file distribution options: what a student does
// with a file it has already and after an error, each a choice list. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "View/Options/OptionPageViewController.h"
#include "View/Options/SingleChoiceViewController.h"

class OptionFileDistributionPageViewController : public OptionPageViewController,
                                                 public SingleChoiceSelectedDelegate {
public:
    static constexpr const char* kChooseSegue = "SegueFileDistributionToChooseView";
    enum Row : NSInteger { kFileExistRow = 0, kErrorRow = 1 };

    OptionFileDistributionPageViewController();

    int32_t fileCastDuplicate() const { return m_fileCastDuplicate; }
    void setFileCastDuplicate(int32_t choice) { m_fileCastDuplicate = choice; }
    int32_t fileCastError() const { return m_fileCastError; }
    void setFileCastError(int32_t choice) { m_fileCastError = choice; }

    void viewDidLoad() override;
    void addCellItems() override;
    void initialize() override;
    void prepareForSegueSender(UIStoryboardSegue* segue, NSObject* sender) override;
    void singleChoiceClickedItemAtIndex(SingleChoiceViewController* list, NSInteger index) override;

protected:
    void didTapRow(NSIndexPath path) override;

private:
    // The list opened last: the file-exists choices (kFileExistRow) or the errors.
    Row m_currentList = kFileExistRow;
    std::vector<std::string> m_currentDataArray;
    std::vector<std::string> m_strFileExistArray;
    std::vector<std::string> m_strErrorsArray;
    int32_t m_fileCastDuplicate = 1;
    int32_t m_fileCastError = 1;
};
