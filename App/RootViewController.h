// RootViewController: the first screen on the navigation stack. Each time it is shown it
// pushes the console when a teacher account is current, else the login screens of the
// device's idiom (when they are registered). Main thread only.
#pragma once

#include "Library/LibOcCustom/BaseViews.h"

class Classroom;

class RootViewController : public BaseViewController {
public:
    // The facade whose account decides (none: the process's shared one).
    explicit RootViewController(Classroom* classroom = nullptr) : m_classroom(classroom) {}
    void viewDidAppear(bool animated) override;

    static const char* loginStoryboardName();

private:
    void pushFirstScreen();

    Classroom* m_classroom;  // outlives the navigation stack (the process's, or the test's)
};
