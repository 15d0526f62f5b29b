// ThumbListCtrlView: the console's list area. It shows one list of the class at a time, chosen
// by the console's view type (0 the monitor wall, 2 the application policies, 3 the file
// collection, 5 the roll call, 8 the whiteboard), keeps the member list the console hands it
// and passes it to the list shown. It is the data source and delegate of the shown list's grid:
// every question goes to the list, and it binds member i = column + row × columns to the cell
// the list makes. The file collection and the whiteboard live as long as the controller, the
// roll call while a roll call runs, the others only while shown. It reloads the wall when the
// battery display preferences change. Main thread only.
#pragma once

#include "Library/LibOcCustom/UIExtScrollView.h"
#include "View/Thumb/PolicyView/PolicyView.h"
#include "View/Thumb/ThumbListView/FileCollectListView.h"
#include "View/Thumb/ThumbListView/MonitorView.h"
#include "View/Thumb/ThumbListView/RegisterView.h"

class ThumbListCtrlView : public BaseView,
                          public UIExtScrollViewDataSource,
                          public UIExtScrollViewDelegate {
public:
    using Members = Classroom::Members;
    enum ViewType : int64_t {
        kMonitor = 0,
        kPolicy = 2,
        kFileCollect = 3,
        kRollCall = 5,
        kStudentScreen = 6,
        kWhiteboard = 8,
    };

    ~ThumbListCtrlView() override;
    // `classroom`: the facade the lists reach the class through; held weakly. `fileCollect`
    // makes the file-collection list (none without it).
    ThumbListCtrlView* initWithFrameClassroom(CGRect frame, Classroom* classroom,
                                              FileCollectListFactory fileCollect = {});

    void setViewType(int64_t type);
    int64_t viewType() const { return m_viewType; }
    void setMembers(const Members* members);
    void setMembers(const Members& members) { setMembers(&members); }
    void loadView();
    void resizeViewFrame();

    void stopAllSubmitting();
    bool isFileCollectRunning() const;
    void startFileCollect(bool on);

    UIView* whiteboardView();
    void setWhiteboardView(fnd::Ref<UIView> view) { m_whiteboardView = std::move(view); }

    void createMonitorView();
    void createPolicyView();
    void createRegisterView();
    void createFileCollectView();
    void releaseMonitorView() { m_monitorView = nullptr; }
    void releasePolicyView() { m_policyView = nullptr; }
    void releaseRegisterView();
    void releaseFileCollectView() {}
    void releaseWhiteboardView() {}
    // Handed to each roll-call list this controller makes.
    void setRollCallRoundHandler(std::function<void(bool running)> handler);

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView* grid) override;
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView* grid) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t column) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView* grid, uint64_t row) override;
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                           uint64_t column) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override;
    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;

    // Read by tests and the console.
    ThumbListView* currentView() const { return m_currentView.get(); }
    UIExtScrollView* scrollView() const { return m_scrollView.get(); }
    MonitorView* monitorView() const { return m_monitorView.get(); }
    PolicyView* policyView() const { return m_policyView.get(); }
    RegisterView* registerView() const { return m_registerView.get(); }
    FileCollectListView* fileCollectView() const { return m_fileCollectView.get(); }
    const Members& members() const { return m_arrMember; }

private:
    CGRect ownBounds() const { return {{0, 0}, bounds().size}; }
    void showList(ThumbListView* list);

    fnd::Ref<UIExtScrollView> m_scrollView;
    fnd::Ref<ThumbListView> m_currentView;
    fnd::Ref<MonitorView> m_monitorView;
    fnd::Ref<PolicyView> m_policyView;
    fnd::Ref<RegisterView> m_registerView;
    std::function<void(bool)> m_rollCallRoundHandler;
    int64_t m_viewType = -1;
    fnd::Ref<FileCollectListView> m_fileCollectView;
    FileCollectListFactory m_makeFileCollect;
    Members m_arrMember;
    fnd::Ref<UIView> m_whiteboardView;
    fnd::Weak<Classroom> m_classroom;
};
