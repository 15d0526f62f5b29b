// The settings menu's seven entries and how a row of it looks in the classroom's state: the
// two switches marked while on, the options entry greyed out while a class function runs.
// Shared by the popover's table and the popup form. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Platform/UIKit/Containers/UITableView.h"

class Classroom;

struct SettingRow {
    std::string title;
    std::string icon;
    int64_t type;  // what the menu reports; type 4 is not used
};

namespace setting_rows {

inline constexpr const char* kReuseIdentifier = "menuCell";
inline constexpr int64_t kOptionsType = 5;
inline constexpr int kNoFunction = 28;  // the facade's function while none runs

std::vector<SettingRow> all();
// A fresh cell of the menu's style.
fnd::Ref<UITableViewCell> makeCell();
// Fills `cell` for `row` as the class stands now.
void showRow(UITableViewCell& cell, const SettingRow& row, Classroom& classroom);
// Whether a tap on `row` is reported (the options entry not while a function runs).
bool isEnabled(const SettingRow& row, Classroom& classroom);

}  // namespace setting_rows
