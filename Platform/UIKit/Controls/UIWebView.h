// UIWebView: the manual viewer. It renders HTML in QTextDocument's subset into a scrolling
// picture; relative images and links resolve against the base URL. A tap on an http(s) link
// goes to UIApplication::openURL, one on a relative link loads that file. Main thread only.
#pragma once

#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Controls/UIImageView.h"

#include <memory>

class UIWebView;
class QTextDocument;

class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    virtual void webViewDidFinishLoad(UIWebView*) {}
};

class UIWebView : public UIScrollView {
public:
    UIWebView();
    ~UIWebView() override;
    UIView* initWithFrame(CGRect frame) override;
    // baseURL: a folder (file:// or a path) for relative references.
    void loadHTMLStringBaseURL(const std::string& html, const std::string& baseURL);
    // A file URL or path; anything else is refused with a diag warning.
    void loadRequest(const std::string& fileURL);
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIWebViewDelegate>(d);
    }
    // The link under a point of the content, or "".
    std::string linkAtPoint(CGPoint contentPoint) const;
    const std::string& baseURL() const { return m_base; }

    void layoutSubviews() override;
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;

private:
    void render();
    std::unique_ptr<QTextDocument> m_document;
    std::string m_base;
    CGFloat m_renderedWidth = -1;
    fnd::Ref<UIImageView> m_page;
    fnd::WeakProtocol<UIWebViewDelegate> m_delegate;
};
