#include "View/MainView/AppManager.h"

#include "View/MainView/ContentPlaceholders.h"

namespace {

AppManager* g_installed = nullptr;

}  // namespace

AppManager* AppManager::shareInstance() {
    static PlaceholderAppManager placeholder;
    return g_installed ? g_installed : &placeholder;
}

void AppManager::setShareInstance(AppManager* manager) { g_installed = manager; }

UIViewController* PlaceholderAppManager::rootViewController() {
    if (!m_root) {
        m_root = fnd::make<UIViewController>();
        auto page = fnd::make<ContentPlaceholder>();
        page->initWithFrameName({{0, 0}, {1024, 768}}, "Cloud box");
        page->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                  UIViewAutoresizingFlexibleHeight);
        m_root->setView(page.get());
    }
    return m_root.get();
}

void PlaceholderAppManager::record(const char* call, const Students& students) {
    std::string line = call;
    for (const ClassMember& s : students)
        line += " " + s.userName.value_or("") + "/" + s.ip.value_or("") + "/" + s.mac.value_or("");
    m_calls.push_back(line);
}
