#include "View/MainView/AboutView.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Font.h"

namespace {

fnd::Ref<BaseLabel> line(const std::string& text, bool tablet) {
    auto label = fnd::make<BaseLabel>();
    label->initWithFrame({});
    label->setText(text);
    if (!tablet) label->setFont(UIFont::systemFontOfSize(16));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

}  // namespace

UIView* AboutView::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    setTitle(oc::oemText("dlg_about_title"));
    itemsView()->setHidden(true);  // no buttons: the content reaches the bottom
    const bool tablet = UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
    const fnd::Value version =
        NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
    const std::string versionText = version.isString() ? version.toString() : std::string();
    m_version = line(oc::localizedText("dlg_about_ver") + versionText, tablet);
    m_producer = line(oc::oemText("dlg_about_producer"), tablet);
    m_website = line(oc::oemText("dlg_about_website"), tablet);
    m_warning = fnd::make<BaseTextView>();
    m_warning->initWithFrame({});
    m_warning->setText(oc::localizedText("dlg_about_warning"));
    m_warning->setFont(fnd::Ref<UIFont>(m_website->font()));
    m_warning->setEditable(false);
    m_warning->setUserInteractionEnabled(false);
    m_warning->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto body = fnd::make<BaseView>();
    body->initWithFrame(contentView()->bounds());
    for (UIView* v : {static_cast<UIView*>(m_version.get()), static_cast<UIView*>(m_producer.get()),
                      static_cast<UIView*>(m_website.get()), static_cast<UIView*>(m_warning.get())})
        body->addSubview(v);
    const uik::ViewsDictionary views{{"version", m_version.get()},
                                     {"producer", m_producer.get()},
                                     {"website", m_website.get()},
                                     {"warning", m_warning.get()}};
    const uik::MetricsDictionary metrics{
        {"top", tablet ? 10 : 5}, {"gap", tablet ? 10 : 0}, {"warningHeight", tablet ? 50 : 25}};
    for (const char* format :
         {"H:|-10-[version]-10-|", "H:|-10-[producer]-10-|", "H:|-10-[website]-10-|",
          "H:|-10-[warning]-10-|",
          "V:|-top-[version(25)][producer(25)][website(25)]-gap-[warning(warningHeight)]"})
        body->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, metrics, views));
    setView(body.get());
    return this;
}
