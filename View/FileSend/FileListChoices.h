// The sort choice and delete confirmation shared by the file lists that show FileSendViewItem
// rows: the sent-files list and a member's received files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/SingleChoicePopupView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/UIKit.h"
#include "View/FileSend/FileSendViewItem.h"

namespace filelist {
// Row order of a file list; the popup lists the choices in this order.
enum SortOrder : uint64_t { kSortByName = 0, kSortByTime = 1 };

template <class Delegate>
fnd::Ref<SingleChoicePopupView> showSortChoice(const std::string& title, uint64_t current,
                                               Delegate* delegate) {
    auto popup = fnd::make<SingleChoicePopupView>();
    popup->initWithFrame(CGRectMake(0, 0, 400, 150));
    popup->setTitle(title);
    popup->setDataArray({oc::localizedText("frm_filecast_sort_by_name"),
                         oc::localizedText("frm_filecast_sort_by_time")});
    popup->setDefaultSelectedIndex(static_cast<NSInteger>(current));
    popup->setChoiceSelectedDelegate(delegate);
    popup->show();
    return popup;
}

// The sort button's title on one line: the popup's entries break it in two.
inline std::string sortButtonTitle(uint64_t sort) {
    std::string title = oc::localizedText(sort == kSortByTime ? "frm_filecast_sort_by_time"
                                                              : "frm_filecast_sort_by_name");
    std::replace(title.begin(), title.end(), '\n', ' ');
    return title;
}

inline void setSortButtonTitle(BaseButton* button, uint64_t sort) {
    button->setTag(static_cast<NSInteger>(sort));
    button->setTitleForState(sortButtonTitle(sort), UIControlStateNormal);
    button->setImageForState(UIImage::imageNamed("dropdown_style1.png"), UIControlStateNormal);
}

// Asks before deleting one row; the alert carries the row as its param.
template <class Delegate>
void confirmDelete(FileSendViewItem* item, Delegate* delegate) {
    auto alert = fnd::make<BaseAlertView>();
    alert->initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
        oc::localizedText("frm_filecast_confirm_delete_file_title"),
        oc::localizedText("frm_filecast_confirm_delete_file_text"), delegate,
        oc::localizedText("btn_cancel"), {oc::localizedText("btn_ok")});
    alert->setParam(fnd::Ref<NSObject>(item));
    alert->show();
}
}  // namespace filelist
