// AnswerSheetTableViewController: the answer list's table controller. It keeps the list's
// selection and scroll position as they are when its view appears (the base would clear the
// selection). Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/UITableViewController.h"

class AnswerSheetTableViewController : public UITableViewController {
public:
    void viewWillAppear(bool animated) override;
};
