#include "View/MainView/SettingRows.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "View/Classroom/Classroom.h"

namespace setting_rows {

namespace {

// The row's plates stretch between their rounded corners.
fnd::Ref<UIImage> plate(const char* name) {
    auto image = UIImage::imageNamed(name);
    return image ? image->resizableImageWithCapInsets({12, 12, 12, 12}) : nullptr;
}

}  // namespace

std::vector<SettingRow> all() {
    return {
        {oc::localizedText("frm_setting_view_connecting_students"), "menu_viewConnecting.png", 0},
        {oc::localizedText("frm_setting_block_handup"), "menu_blockHandRaise.png", 1},
        {oc::localizedText("frm_setting_block"), "menu_blockMessage.png", 2},
        {oc::localizedText("frm_setting_remove_disconnect"), "menu_removeDisconnected.png", 3},
        {oc::localizedText("frm_setting_option"), "menu_options.png", kOptionsType},
        {oc::localizedText("frm_setting_help"), "menu_help.png", 6},
        {oc::localizedText("frm_setting_about"), "menu_about.png", 7},
    };
}

fnd::Ref<UITableViewCell> makeCell() {
    auto cell = fnd::make<UITableViewCell>();
    cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, kReuseIdentifier);
    cell->textLabel()->setNumberOfLines(2);
    cell->textLabel()->setLineBreakMode(NSLineBreakByWordWrapping);
    auto background = fnd::make<UIImageView>();
    background->initWithFrame({});
    cell->setBackgroundView(background.get());
    auto touched = fnd::make<UIImageView>();
    touched->initWithFrame({});
    touched->setImage(plate("option_menu_pressed.png"));
    cell->setSelectedBackgroundView(touched.get());
    return cell;
}

bool isEnabled(const SettingRow& row, Classroom& classroom) {
    return row.type != kOptionsType || classroom.function() == kNoFunction;
}

void showRow(UITableViewCell& cell, const SettingRow& row, Classroom& classroom) {
    cell.imageView()->setImage(UIImage::imageNamed(row.icon));
    cell.textLabel()->setText(row.title);
    const bool on = (row.type == 1 && classroom.bBlockHandraise()) ||
                    (row.type == 2 && classroom.bBlockMessage());
    if (auto* background = dynamic_cast<UIImageView*>(cell.backgroundView()))
        background->setImage(on ? plate("option_menu_selected.png") : nullptr);
    const bool enabled = isEnabled(row, classroom);
    cell.textLabel()->setTextColor(enabled ? UIColor::blackColor()
                                           : UIColor::colorWithRedGreenBlueAlpha(0.8, 0.8, 0.8, 1));
    if (!enabled) cell.imageView()->setImage(UIImage::imageNamed("menu_options_disable.png"));
    cell.setUserInteractionEnabled(enabled);
}

}  // namespace setting_rows
