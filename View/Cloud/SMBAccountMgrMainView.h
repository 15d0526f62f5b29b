// SMBAccountMgrMainView: the teacher's manager of the box's samba accounts (the students'
// disk accounts): a grid of account tiles under a title bar with the account tool bar (edit,
// delete, add, sort). It lists the accounts from the box, creates, edits and deletes them
// through the box, sorts the grid by nickname or used space and asks its delegate to open one
// student's folder. The shown list is the very list DataCenter caches, so every change made
// here is in the cache at once; the selection is kept by account name apart from the grid's.
// Passwords travel only into masked, copy-proof dialog fields and into the requests. The hub
// makes a new one each time it opens it and is its delegate and root controller. Made with
// fnd::make, then init. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibCloud/BoxAccountRequests.h"
#include "Library/LibCloud/CloudBaseReq.h"
#include "Library/LibCloud/CloudModels.h"
#include "Platform/UIKit/Containers/UICollectionView.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "View/Cloud/AccountInfoCollectionViewCell.h"
#include "View/Cloud/QZInputView.h"
#include "View/Cloud/ToolBar.h"

class SMBAccountMgrMainViewProtocol {
public:
    virtual void checkStudentSamba(const SMBAccountInfo& account) = 0;

protected:
    ~SMBAccountMgrMainViewProtocol() = default;
};

class SMBAccountMgrMainView : public UIView,
                              public ToolBarProtocol,
                              public QZInputViewProtocol,
                              public AccountInfoCollectionViewCellProtocol,
                              public UICollectionViewDataSource,
                              public UICollectionViewDelegateFlowLayout,
                              public CloudBaseReqProtocol {
public:
    static constexpr int64_t kSortByName = 0;
    static constexpr int64_t kSortBySize = 1;
    static constexpr CGSize kTileSize{170, 160};
    static constexpr UIEdgeInsets kGridInsets{10, 40, 40, 40};
    static constexpr CGFloat kGridSpacing = 10;
    static constexpr CGFloat kCorner = 20;
    static constexpr CGFloat kTitleBarLeft = 40;
    static constexpr CGFloat kTitleBarShare = 0.12;
    static constexpr CGFloat kTitleLeft = 10;
    static constexpr CGFloat kTitleSize = 40;
    static constexpr CGFloat kToolBarRight = 20;
    // What a new account uses until the next list says otherwise.
    static constexpr const char* kNewAccountSize = "4.00KB";
    static constexpr unsigned kLogModule = 9;  // the cloud-box client's
    static constexpr const char* kReuseIdentifier = "AccountInfoCollectionViewCell";

    SMBAccountMgrMainView* init();
    ~SMBAccountMgrMainView() override;

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<SMBAccountMgrMainViewProtocol>(delegate);
    }
    void setRootVC(UIViewController* controller) { m_rootVC = controller; }
    UIViewController* rootVC() const { return m_rootVC.lock().get(); }

    // Tool bar and tiles.
    void addAction(UIButton* sender) override;
    void editAction(UIButton* sender) override;
    void delAction(UIButton* sender) override;
    void sortAction(UIButton* sender) override;
    void accessAccountCloudDisk(AccountInfoCollectionViewCell* cell) override;
    void longPressed(AccountInfoCollectionViewCell* cell) override;
    void editAccount(const SMBAccountInfo& account);

    // Requests.
    void reqSambaAccounts();
    void refreshAccounts();
    void createAccountWithNamePasswordNickName(const std::string& name, const std::string& password,
                                               const std::string& nickName);
    void editAccountWithNamePasswordNickName(const std::string& name, const std::string& password,
                                             const std::string& nickName);
    void delSelectedAccounts();
    void httpRespWithReqObjResponseObj(CloudBaseReq* request, const Json::Value& answer) override;
    void httpReqErrorErrorCodeErrorMessage(CloudBaseReq* request, int64_t code,
                                           const std::string& message) override;
    void httpNetworkError(CloudBaseReq* request) override;
    void tokenRefusedRequest(CloudBaseReq* request) override { endIndicator(request); }

    // Selection, matched by account name.
    void addSelectedAccount(const SMBAccountInfo& account);
    void removeSelectedAccount(const SMBAccountInfo& account);
    void clearSelectedAccount() { m_selectedAccounts.clear(); }
    void refreshToolBarStatusWithSelectedItem(const std::vector<SMBAccountInfo>& selection);

    // The grid.
    void sortAccountListByType(int64_t type);
    // Picks a sort from the menu: the same one again flips the direction.
    void chooseSortType(int64_t type);
    void loadListEmptyView();
    void removeListEmptyView();
    void removePopView();
    NSInteger collectionViewNumberOfItemsInSection(UICollectionView* grid,
                                                   NSInteger section) override;
    fnd::Ref<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView* grid,
                                                                        NSIndexPath ip) override;
    void collectionViewDidSelectItemAtIndexPath(UICollectionView* grid, NSIndexPath ip) override;
    void collectionViewDidDeselectItemAtIndexPath(UICollectionView* grid, NSIndexPath ip) override;
    std::optional<CGSize> collectionViewLayoutSizeForItemAtIndexPath(UICollectionView* grid,
                                                                     NSIndexPath ip) override;
    std::optional<UIEdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
        UICollectionView* grid, NSInteger section) override;

    // The dialogs' checks, by field: 0 account, 1 password, 2 nickname.
    std::optional<bool> isTextValidTextField(int64_t index, UITextField* field) override;
    std::optional<bool> isTextValidTextFieldReplacementString(int64_t index, UITextField* field,
                                                              const std::string& text) override;

    // The cached list itself; nullopt until a list is known.
    std::optional<std::vector<SMBAccountInfo>>& accountList() const;
    const std::vector<SMBAccountInfo>& selectedAccounts() const { return m_selectedAccounts; }
    bool bAscending() const { return m_bAscending; }
    int64_t curSortType() const { return m_curSortType; }
    ToolBar* toolBar() const { return m_toolBar.get(); }
    QZInputView* popView() const { return m_popView.get(); }
    UILabel* titleLbl() const { return m_titleLbl.get(); }
    UIView* listEmptyView() const { return m_listEmptyView.get(); }
    UICollectionView* accountCollectionView();

private:
    void buildTitleBar();
    // Shows the dialog over the root controller's view as the open one.
    void presentDialog(fnd::Ref<QZInputView> dialog);
    void getAccountsSuccess(const Json::Value& answer);
    void createSuccess(const CreateAccountReq& request, const Json::Value& answer);
    void editSuccess(const EditAccountReq& request, const Json::Value& answer);
    void deleteSuccess(const DelSambaUserReq& request);
    // The grid from the list again, its selection following the selected names.
    void reloadGrid();
    void send(std::shared_ptr<CloudBaseReq> request, bool withIndicator);
    void endIndicator(const CloudBaseReq* request);
    const SMBAccountInfo* accountAt(NSIndexPath ip) const;
    bool isSelected(const OptText& name) const;

    fnd::Ref<UIView> m_titleBar;
    fnd::Ref<UILabel> m_titleLbl;
    fnd::Ref<ToolBar> m_toolBar;
    fnd::Ref<QZInputView> m_popView;
    fnd::Ref<UICollectionViewFlowLayout> m_collectionViewLayout;
    bool m_bAscending = true;
    int64_t m_curSortType = kSortByName;
    fnd::WeakProtocol<SMBAccountMgrMainViewProtocol> m_delegate;
    fnd::Weak<UIViewController> m_rootVC;
    fnd::Ref<UIView> m_listEmptyView;
    std::vector<SMBAccountInfo> m_selectedAccounts;
    fnd::Ref<UICollectionView> m_accountCollectionView;
    // Requests that showed the indicator and have not ended; only compared, never used.
    std::vector<const CloudBaseReq*> m_indicatorRequests;
};
