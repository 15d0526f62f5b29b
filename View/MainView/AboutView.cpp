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
    setItems({oc::localizedText("btn_close")});
    const bool tablet = UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
    const fnd::Value version =
        NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion");
    const std::string versionText = version.isString() ? version.toString() : std::string();
    m_version = line(oc::localizedText("dlg_about_ver") + versionText, tablet);
    m_producer = line(oc::oemText("dlg_about_producer"), tablet);
    const std::string website = oc::oemText("dlg_about_website");
    m_website = line(website, tablet);
    const auto paragraph = [&](const std::string& text) {
        auto view = fnd::make<BaseTextView>();
        view->initWithFrame({});
        view->setText(text);
        view->setFont(fnd::Ref<UIFont>(m_producer->font()));
        view->setEditable(false);
        view->setUserInteractionEnabled(false);
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        return view;
    };
    m_description = paragraph(oc::localizedText("dlg_about_description"));
    m_warning = paragraph(oc::localizedText("dlg_about_warning"));

    auto body = fnd::make<BaseView>();
    body->initWithFrame(contentView()->bounds());
    for (UIView* v :
         {static_cast<UIView*>(m_version.get()), static_cast<UIView*>(m_producer.get()),
          static_cast<UIView*>(m_website.get()), static_cast<UIView*>(m_description.get()),
          static_cast<UIView*>(m_warning.get())})
        body->addSubview(v);
    const uik::ViewsDictionary views{{"version", m_version.get()},
                                     {"producer", m_producer.get()},
                                     {"website", m_website.get()},
                                     {"description", m_description.get()},
                                     {"warning", m_warning.get()}};
    // No empty line where no web site is configured.
    const uik::MetricsDictionary metrics{{"top", tablet ? 10 : 5},
                                         {"gap", tablet ? 10 : 0},
                                         {"websiteHeight", website.empty() ? 0 : 25},
                                         {"descriptionHeight", tablet ? 170 : 100},
                                         {"warningHeight", tablet ? 50 : 25}};
    for (const char* format :
         {"H:|-10-[version]-10-|", "H:|-10-[producer]-10-|", "H:|-10-[website]-10-|",
          "H:|-10-[description]-10-|", "H:|-10-[warning]-10-|",
          "V:|-top-[version(25)][producer(25)][website(websiteHeight)]-gap-"
          "[description(descriptionHeight)]-gap-[warning(warningHeight)]"})
        body->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, metrics, views));
    setView(body.get());
    return this;
}

void AboutView::clickedItem(NSInteger index) {
    fnd::Ref<AboutView> keep(this);
    CPopupView::clickedItem(index);
    dismiss();
}
