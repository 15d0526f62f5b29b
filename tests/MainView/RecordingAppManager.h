// A stand-in for the cloud part in the console's tests: a blank root controller and the class
// model calls kept, one line each: the call ("add", "del", "update") and, per student,
// " name/ip/mac". Main thread only.
#pragma once

#include <string>
#include <vector>

#include "View/MainView/AppManager.h"

class RecordingAppManager final : public AppManager {
public:
    UIViewController* rootViewController() override {
        if (!m_root) m_root = fnd::make<UIViewController>();
        return m_root.get();
    }
    void addStudents(const Students& students) override { record("add", students); }
    void delStudents(const Students& students) override { record("del", students); }
    void updateClassModel(const Students& students) override { record("update", students); }

    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    void record(const char* call, const Students& students) {
        std::string line = call;
        for (const ClassMember& s : students)
            line +=
                " " + s.userName.value_or("") + "/" + s.ip.value_or("") + "/" + s.mac.value_or("");
        m_calls.push_back(line);
    }

    fnd::Ref<UIViewController> m_root;
    std::vector<std::string> m_calls;
};
