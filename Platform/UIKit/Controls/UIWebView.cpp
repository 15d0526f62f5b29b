#include "Platform/UIKit/Controls/UIWebView.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include "Platform/Foundation/Error.h"
#include "Platform/UIKit/App/UIApplication.h"

namespace {
QUrl folderUrl(const std::string& base) {
    QString s = QString::fromStdString(base);
    QUrl u = s.startsWith("file:") ? QUrl(s) : QUrl::fromLocalFile(s);
    if (!u.path().endsWith('/')) u.setPath(u.path() + '/');
    return u;
}
}  // namespace

UIWebView::UIWebView() = default;
UIWebView::~UIWebView() = default;

UIView* UIWebView::initWithFrame(CGRect frame) {
    UIScrollView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    m_page = fnd::make<UIImageView>();
    m_page->initWithFrame(CGRectZero);
    addSubview(m_page.get());
    return this;
}

void UIWebView::loadHTMLStringBaseURL(const std::string& html, const std::string& baseURL) {
    m_base = baseURL;
    m_document = std::make_unique<QTextDocument>();
    if (!baseURL.empty()) m_document->setBaseUrl(folderUrl(baseURL));
    m_document->setHtml(QString::fromStdString(html));
    m_renderedWidth = -1;
    setContentOffset({0, 0});
    render();
    if (m_delegate) m_delegate->webViewDidFinishLoad(this);
}

void UIWebView::loadRequest(const std::string& fileURL) {
    const QString s = QString::fromStdString(fileURL);
    const QString path = s.startsWith("file:") ? QUrl(s).toLocalFile() : s;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        fnd::diag(fnd::DiagLevel::Warning, "uikit", "web view cannot load %s", fileURL.c_str());
        return;
    }
    loadHTMLStringBaseURL(QString::fromUtf8(f.readAll()).toStdString(),
                          QFileInfo(path).absolutePath().toStdString());
}

void UIWebView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    if (m_document && bounds().size.width != m_renderedWidth) render();
}

void UIWebView::render() {
    const CGFloat width = bounds().size.width;
    if (!m_document || width <= 0) return;
    m_renderedWidth = width;
    m_document->setTextWidth(width);
    const QSizeF size = m_document->size();
    QImage img(
        QSize(static_cast<int>(width), std::max(1, static_cast<int>(std::ceil(size.height())))),
        QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        m_document->drawContents(&p);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    fnd::Data data;
    data.assign(png.begin(), png.end());
    m_page->setImage(UIImage::imageWithData(data));
    m_page->setFrame({{0, 0}, {width, static_cast<CGFloat>(img.height())}});
    setContentSize({width, static_cast<CGFloat>(img.height())});
}

std::string UIWebView::linkAtPoint(CGPoint p) const {
    if (!m_document) return {};
    return m_document->documentLayout()->anchorAt(QPointF(p.x, p.y)).toStdString();
}

void UIWebView::touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) {
    UIScrollView::touchesEndedWithEvent(touches, event);
    if (touches.empty() || isDragging()) return;
    const std::string link = linkAtPoint(touches.front()->locationInView(this));
    if (link.empty()) return;
    const QUrl url = m_document->baseUrl().resolved(QUrl(QString::fromStdString(link)));
    if (url.scheme() == "http" || url.scheme() == "https" || url.scheme() == "mailto") {
        UIApplication::sharedApplication()->openURL(url.toString().toStdString());
    } else if (url.isLocalFile()) {
        loadRequest(url.toLocalFile().toStdString());
    }
}
