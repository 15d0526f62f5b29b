#include "View/MainView/AppManager.h"

#include <algorithm>
#include <utility>

#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controls/UIButton.h"

namespace {

AppManager* g_installed = nullptr;
std::function<AppManager*()> g_maker;

const CGRect kBackFrame = {{10, 26}, {100, 36}};

// The cloud box's page until its screens land: what will stand here and the students the
// console hands over, with the way back to the console by Back or Escape.
class CloudPlaceholderController final : public BaseViewController {
public:
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        view()->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.96, 0.97, 0.98, 1));
        m_caption = fnd::make<UILabel>();
        m_caption->initWithFrame(view()->bounds());
        m_caption->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                       UIViewAutoresizingFlexibleHeight);
        m_caption->setTextAlignment(NSTextAlignmentCenter);
        m_caption->setNumberOfLines(0);
        m_caption->setFont(UIFont::systemFontOfSize(18));
        m_caption->setTextColor(UIColor::colorWithRedGreenBlueAlpha(0.45, 0.47, 0.5, 1));
        view()->addSubview(m_caption.get());
        m_back = UIButton::buttonWithType(UIButtonTypeSystem);
        m_back->setFrame(kBackFrame);
        m_back->setTitleForState(oc::localizedText("btn_back"), UIControlStateNormal);
        m_back->addActionForControlEvents([](UIControl*) { goBack(); },
                                          UIControlEventTouchUpInside);
        view()->addSubview(m_back.get());
        showStudents(m_students);
    }
    bool accessibilityPerformEscape() override {
        goBack();
        return true;
    }
    void showStudents(size_t students) {
        m_students = students;
        if (m_caption)
            m_caption->setText("Cloud box\n" + std::to_string(students) + " students connected");
    }

private:
    // The cloud screens leave the same way: the console closes them on this notice.
    static void goBack() {
        NSNotificationCenter::defaultCenter().postNotificationNameObject("QuitLumoraNoti", nullptr);
    }

    fnd::Ref<UILabel> m_caption;
    fnd::Ref<UIButton> m_back;
    size_t m_students = 0;
};

bool SameStudent(const ClassMember& a, const ClassMember& b) {
    return a.ip == b.ip && a.mac == b.mac;
}

}  // namespace

AppManager* AppManager::shareInstance() {
    static PlaceholderAppManager placeholder;
    if (!g_installed && g_maker) g_installed = std::exchange(g_maker, nullptr)();
    return g_installed ? g_installed : &placeholder;
}

void AppManager::setShareInstance(AppManager* manager) { g_installed = manager; }

void AppManager::setShareInstanceMaker(std::function<AppManager*()> maker) {
    g_maker = std::move(maker);
}

UIViewController* PlaceholderAppManager::rootViewController() {
    if (!m_root) m_root = fnd::make<CloudPlaceholderController>();
    return m_root.get();
}

void PlaceholderAppManager::record(const char* call, const Students& students) {
    std::string line = call;
    for (const ClassMember& s : students)
        line += " " + s.userName.value_or("") + "/" + s.ip.value_or("") + "/" + s.mac.value_or("");
    m_calls.push_back(line);

    const std::string kind = call;
    if (kind == "update") m_students.clear();
    for (const ClassMember& s : students) {
        std::erase_if(m_students, [&](const ClassMember& held) { return SameStudent(held, s); });
        if (kind != "del") m_students.push_back(s);
    }
    if (m_root)
        static_cast<CloudPlaceholderController*>(m_root.get())->showStudents(m_students.size());
}
