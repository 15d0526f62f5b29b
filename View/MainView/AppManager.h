// AppManager: what the console asks of the cloud application: the root controller of its
// screens, and the copy of the class model it keeps (students added, removed, or the whole
// model replaced). The application installs the cloud part's manager (or a maker of it); a
// console with none has no cloud screens. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "Library/LibCloud/CloudModels.h"
#include "Platform/UIKit/Controllers/UIViewController.h"

class AppManager {
public:
    using Students = std::vector<ClassMember>;

    virtual ~AppManager() = default;
    // The one installed by setShareInstance, else the one the maker makes at this first use,
    // else none.
    static AppManager* shareInstance();
    // Not owned; none uninstalls it.
    static void setShareInstance(AppManager* manager);
    // Makes the manager at the console's first use (the cloud part starts discovery when made).
    static void setShareInstanceMaker(std::function<AppManager*()> maker);

    virtual UIViewController* rootViewController() = 0;
    virtual void addStudents(const Students& students) = 0;
    virtual void delStudents(const Students& students) = 0;
    virtual void updateClassModel(const Students& students) = 0;
};
