// RegisterView: the roll call. Every member of the class in a row with its login state and,
// once answered, its class name, student ID and time of answer. The bottom bar starts and
// stops the roll call, exports the answers through the save-as dialog and opens the settings
// panel (only while idle; a rightward swipe closes it). A tap on a row opens that student's
// detail with a button to ask again. The roll call stops by itself once every logged-in
// student has answered. The answered marks are cleared only when a roll call starts or a
// student is asked again, never by a new member list, so a running roll call keeps its count.
// Main thread only.
#pragma once

#include <functional>

#include "Library/LibOcCustom/RegisterExportView.h"
#include "Library/LibOcCustom/UIMessageBox.h"
#include "Library/LibTeacherFrame/ExportFile.h"
#include "Platform/Foundation/Date.h"
#include "View/Thumb/OtherView/RegisterDetailView.h"
#include "View/Thumb/OtherView/RegisterSettingView.h"
#include "View/Thumb/SidePanelHolder.h"
#include "View/Thumb/ThumbListView/ThumbListView.h"
#include "View/Thumb/ThumbListViewCell/RegisterThumbView.h"

class RegisterView : public ThumbListView, public CPopupViewDelegate, public SaveAsDialogDelegate {
public:
    enum BarButton : NSInteger { kStart = 0, kStop = 1, kExport = 2, kSetting = 3 };
    static constexpr int kRollCallFunction = 25;
    static constexpr CGFloat kBarHeight = 60;
    static constexpr CGFloat kListTop = 10;  // the list and the side panels start this far down
    static constexpr double kSlideSeconds = 0.5;

    RegisterView* initWithFrameClassroom(CGRect frame, Classroom* classroom) override;

    void setMembers(const Members& members) override;
    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t row) override;
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                           uint64_t column) override;

    // Hears each start and end of a round (an end by itself too), on the main thread.
    void setRoundHandler(std::function<void(bool running)> handler) {
        m_roundHandler = std::move(handler);
    }
    void manageButtonClicked(NSObject* sender);
    void setMamageConstraintsForTag(NSInteger tag);
    void setMemberStatusLabelText();
    void checkRegisterCompleted();
    void swipView(UIGestureRecognizer* recogniser);
    // Writes the answers; once written the dialog closes and an alert says where the file is,
    // otherwise the dialog stays and the alert says why it was not saved. An existing file is
    // replaced only after the teacher agrees in a prompt; one of the console's never.
    void exportFileFileExtSender(const std::string& path, const std::string& type,
                                 RegisterExportView* sender) override;
    // The export's proposed name: the class and the day ("Roll call 7A 2026-12-15").
    static std::string exportFileName(Classroom* classroom, const NSDate& day);
    void layoutSubviews() override;

    // Read by tests.
    UILabel* membersStatusLabel() const { return m_membersStatusLabel.get(); }
    BaseButton* startButton() const { return m_startButton.get(); }
    BaseButton* settingButton() const { return m_settingButton.get(); }
    BaseButton* exportButton() const { return m_exportButton.get(); }
    RegisterSettingView* settingView() const { return m_settingView.get(); }
    SidePanelHolder* settingHolder() const { return m_settingHolder.get(); }
    RegisterDetailView* detailView() const { return m_detailView.get(); }
    RegisterExportView* exportView() const { return m_exportView.get(); }
    UIMessageBox* replacePrompt() const { return m_replacePrompt.get(); }

protected:
    void addMemberObserver() override;

private:
    // The counts on one line where a slightly smaller font holds them, else on two.
    void fitStatusLine();
    CGFloat m_statusFontSize = 0;  // the counts' own size, before any fitting
    void createBottomView();
    void addMemberRegisterObserver();
    void removeMemberRegisterObserver();
    void closeSettingView();
    // Where the settings panel stands with its left edge at `x`: over the list and the bar
    // down to the page's foot, so no strip of the bar shows under it.
    CGRect settingPanelFrame(CGFloat x) const;
    void saveRollCall(const std::string& path, const std::string& type, ExistingFile existing,
                      RegisterExportView* dialog);
    void askToReplace(const std::string& path, const std::string& type, RegisterExportView* dialog);

    fnd::Ref<BaseLabel> m_membersStatusLabel;
    fnd::Ref<BaseImageView> m_bottomView;
    fnd::Ref<BaseButton> m_startButton;
    fnd::Ref<BaseButton> m_settingButton;
    fnd::Ref<BaseButton> m_exportButton;
    fnd::Ref<BaseView> m_barLine;
    fnd::Ref<RegisterSettingView> m_settingView;
    fnd::Ref<SidePanelHolder> m_settingHolder;  // the panel under its Back bar
    fnd::Ref<RegisterDetailView> m_detailView;
    fnd::Ref<RegisterExportView> m_exportView;
    fnd::Ref<UIMessageBox> m_replacePrompt;
    std::function<void(bool)> m_roundHandler;
};
