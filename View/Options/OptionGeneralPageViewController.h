// OptionGeneralPageViewController: the general options: auto connect (a switch) and how the
// silence screen looks on the students: the default picture or the custom text (a check-mark
// pair); choosing the custom text opens the silence-message editor, whose every change comes
// back here at once. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "View/Options/OptionPageViewController.h"
#include "View/Options/SetUserDefinedMessageViewController.h"

class OptionGeneralPageViewController : public OptionPageViewController,
                                        public SetUserDefinedMessageDelegate {
public:
    static constexpr const char* kMessageSegue = "SegueSetUserDefinedMessage";

    OptionGeneralPageViewController();

    bool autoConnect() const { return m_autoConnect; }
    void setAutoConnect(bool on) { m_autoConnect = on; }
    bool showDefaultSilent() const { return m_showDefaultSilent; }
    void setShowDefaultSilent(bool on) { m_showDefaultSilent = on; }
    uint32_t silentTextColor() const { return m_silentTextColor; }
    void setSilentTextColor(uint32_t colour) { m_silentTextColor = colour; }
    uint32_t silentBackgndColor() const { return m_silentBackgndColor; }
    void setSilentBackgndColor(uint32_t colour) { m_silentBackgndColor = colour; }
    const std::string& strSilent() const { return m_strSilent; }
    void setStrSilent(const std::string& text) { m_strSilent = text; }

    void addCellItems() override;
    void initialize() override;
    void switchChange(OptionCellItem* item) override;
    void setUserDefinedMessageTextColorBackgroundColor(const std::string& text, int32_t textColor,
                                                       int32_t backgroundColor) override;
    void prepareForSegueSender(UIStoryboardSegue* segue, NSObject* sender) override;

    std::optional<std::string> tableViewTitleForHeaderInSection(UITableView*,
                                                                NSInteger section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(UITableView*, UITableViewCell*,
                                                   NSIndexPath) override {}

protected:
    void didTapRow(NSIndexPath path) override;

private:
    bool m_autoConnect = false;
    bool m_showDefaultSilent = true;
    uint32_t m_silentTextColor = 0xFFFFFFFF;
    uint32_t m_silentBackgndColor = 0xFF000000;
    std::string m_strSilent;
};
