// The login screens' storyboard entries: "LoginStoryboard" (tablet) and
// "LoginStoryboardPhone", both starting with LoginViewControllerNew over the process's
// facade. Called once at start-up; any thread (the registry locks itself).
#pragma once

void RegisterLoginStoryboards();
