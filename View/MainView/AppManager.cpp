#include "View/MainView/AppManager.h"

#include <utility>

namespace {

AppManager* g_installed = nullptr;
std::function<AppManager*()> g_maker;

}  // namespace

AppManager* AppManager::shareInstance() {
    if (!g_installed && g_maker) g_installed = std::exchange(g_maker, nullptr)();
    return g_installed;
}

void AppManager::setShareInstance(AppManager* manager) { g_installed = manager; }

void AppManager::setShareInstanceMaker(std::function<AppManager*()> maker) {
    g_maker = std::move(maker);
}
