#include "View/AnswerSheet/AnswerSheetTableViewController.h"

// The base's appearance work is skipped on purpose: the list owns the selection.
void AnswerSheetTableViewController::viewWillAppear(bool) {}
