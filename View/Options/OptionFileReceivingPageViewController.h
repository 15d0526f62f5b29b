// OptionFileReceivingPageViewController: the options of files the students submit: a folder
// per class and the notice on each file (switches), and the size and count limits, each
// opening the numeric editor with its own on/off switch. The page shows a limit's number
// whether or not the limit is on. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "View/Options/OptionPageViewController.h"
#include "View/Options/TextEditViewController.h"

class OptionFileReceivingPageViewController : public OptionPageViewController,
                                              public TextEditViewControllerDelegate {
public:
    static constexpr const char* kEditSegue = "SegueFileReceivingViewToEditView";
    enum Row : NSInteger { kSaveFolderRow = 0, kNotifyRow = 1, kSizeRow = 2, kCountRow = 3 };

    OptionFileReceivingPageViewController();

    bool saveInClassFolder() const { return m_saveInClassFolder; }
    void setSaveInClassFolder(bool on) { m_saveInClassFolder = on; }
    bool notifyReceived() const { return m_notifyReceived; }
    void setNotifyReceived(bool on) { m_notifyReceived = on; }
    bool isLimitFileSize() const { return m_isLimitFileSize; }
    void setIsLimitFileSize(bool on) { m_isLimitFileSize = on; }
    bool isLimitFileCount() const { return m_isLimitFileCount; }
    void setIsLimitFileCount(bool on) { m_isLimitFileCount = on; }
    int32_t limitFileSize() const { return m_limitFileSize; }
    void setLimitFileSize(int32_t mib) { m_limitFileSize = mib; }
    int32_t limitFileCount() const { return m_limitFileCount; }
    void setLimitFileCount(int32_t count) { m_limitFileCount = count; }

    void addCellItems() override;
    void initialize() override;
    void switchChange(OptionCellItem* item) override;
    void prepareForSegueSender(UIStoryboardSegue* segue, NSObject* sender) override;
    void textFieldChangedText(TextEditViewController* editor, const std::string& text) override;
    void switchStateChangedState(TextEditViewController* editor, bool on) override;

protected:
    void didTapRow(NSIndexPath path) override;

private:
    bool editingSize() const { return m_strCurrentFormat == m_strFileSizeFormat; }

    std::string m_strCurrentFormat;
    std::string m_strFileSizeFormat;
    std::string m_strFileCountsFormat;
    bool m_saveInClassFolder = true;
    bool m_notifyReceived = true;
    bool m_isLimitFileSize = false;
    bool m_isLimitFileCount = false;
    int32_t m_limitFileSize = 10;
    int32_t m_limitFileCount = 100;
};
