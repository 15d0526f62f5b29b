#include "Platform/UIKit/Text/UITextInput.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>

namespace {
std::string g_testLanguage;  // main thread only
}  // namespace

UITextInputMode* UITextInputMode::currentInputMode() {
    static auto* mode = [] {
        auto m = fnd::make<UITextInputMode>();
        m->retain();  // one for the whole run
        return m.get();
    }();
    return mode;
}

std::string UITextInputMode::primaryLanguage() const {
    if (!g_testLanguage.empty()) return g_testLanguage;
    const QLocale locale =
        QGuiApplication::inputMethod() ? QGuiApplication::inputMethod()->locale() : QLocale();
    const QString name = locale.name();  // "zh_CN"
    if (name == "zh_CN" || name == "zh_SG") return "zh-Hans";
    if (name == "zh_TW" || name == "zh_HK") return "zh-Hant";
    return QString(name).replace('_', '-').toStdString();
}

void UITextInputMode::setPrimaryLanguageForTesting(const std::string& bcp47) {
    g_testLanguage = bcp47;
}
