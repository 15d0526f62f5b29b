#include "View/MainView/ManualView.h"

#include "Library/LibOcUtils/Language.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/String.h"

namespace {

// A manual is a few pages of HTML; anything larger is not one.
constexpr size_t kMaxManualBytes = 4 * 1024 * 1024;

}  // namespace

UIView* ManualView::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    setTitle(oc::localizedText("frm_manual_title"));
    setItems({oc::localizedText("btn_close")});
    setBDismissWhenTouch(true);
    m_webView = fnd::make<UIWebView>();
    m_webView->initWithFrame(contentView()->bounds());
    m_webView->setBackgroundColor(UIColor::clearColor());
    setView(m_webView.get());
    loadManual();
    return this;
}

void ManualView::clickedItem(NSInteger index) {
    fnd::Ref<ManualView> keep(this);
    CPopupView::clickedItem(index);
    dismiss();
}

void ManualView::loadManual(const std::string& languageFolder) {
    const std::string folder =
        languageFolder.empty() ? Language::shareInstance()->languageFileDir() : languageFolder;
    const std::string page = fnd::stringWithFormat("%@/manual/teacher.htm", folder);
    const auto bytes = NSFileManager::defaultManager().contentsAtPath(page);
    std::string html;
    if (bytes && bytes->size() <= kMaxManualBytes) html.assign(bytes->begin(), bytes->end());
    m_hasPage = !html.empty() && fnd::isValidUTF8(html);
    if (!m_hasPage) html.clear();
    // Encoded: a space, "#" or "%" in the folder would otherwise cut the link to the pictures.
    m_webView->loadHTMLStringBaseURL(html,
                                     NSURL::fileURLWithPath(folder + "/manual/")->absoluteString());
}
