// AppManager: what the console asks of the cloud application: the root controller of its
// screens, and the copy of the class model it keeps (students added, removed, or the whole
// model replaced). Until the cloud application lands, the shared one is a
// PlaceholderAppManager. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Library/LibCloud/CloudModels.h"
#include "Platform/UIKit/Controllers/UIViewController.h"

class AppManager {
public:
    using Students = std::vector<ClassMember>;

    virtual ~AppManager() = default;
    // The one installed by setShareInstance, else the one the maker makes at this first use,
    // else the process's placeholder.
    static AppManager* shareInstance();
    // Not owned; none puts the placeholder back.
    static void setShareInstance(AppManager* manager);
    // Makes the manager at the console's first use (the cloud part starts discovery when made).
    static void setShareInstanceMaker(std::function<AppManager*()> maker);

    virtual UIViewController* rootViewController() = 0;
    virtual void addStudents(const Students& students) = 0;
    virtual void delStudents(const Students& students) = 0;
    virtual void updateClassModel(const Students& students) = 0;
};

// Stands in for the cloud application: its screens are one page naming what will be there with
// the students it was handed and a way back (Back or Escape), and the class-model calls are
// kept, one line each: the call ("add", "del", "update") and, per student, " name/ip/mac".
class PlaceholderAppManager final : public AppManager {
public:
    UIViewController* rootViewController() override;
    void addStudents(const Students& students) override { record("add", students); }
    void delStudents(const Students& students) override { record("del", students); }
    void updateClassModel(const Students& students) override { record("update", students); }

    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    void record(const char* call, const Students& students);

    fnd::Ref<UIViewController> m_root;
    std::vector<std::string> m_calls;
    Students m_students;  // the class model as handed over
};
