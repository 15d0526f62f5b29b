#include "Library/LibOcCustom/Utf8ByteLimit.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <limits>

namespace oc {

namespace {

bool fits(const QString& s, size_t maxBytes, size_t maxUnits) {
    return static_cast<size_t>(s.size()) <= maxUnits &&
           static_cast<size_t>(s.toUtf8().size()) <= maxBytes;
}

}  // namespace

std::string trimToUtf8Bytes(const std::string& text, size_t maxBytes) {
    return trimToUtf8BytesAndUtf16Units(text, maxBytes, std::numeric_limits<size_t>::max());
}

bool fitsUtf8BytesAndUtf16Units(const std::string& text, size_t maxBytes, size_t maxUnits) {
    return text.size() <= maxBytes && fits(QString::fromStdString(text), maxBytes, maxUnits);
}

std::string trimToUtf8BytesAndUtf16Units(const std::string& text, size_t maxBytes,
                                         size_t maxUnits) {
    if (fitsUtf8BytesAndUtf16Units(text, maxBytes, maxUnits)) return text;
    const QString s = QString::fromStdString(text);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, s);
    clusters.toEnd();
    qsizetype end = s.size();
    while (end > 0) {
        end = clusters.toPreviousBoundary();
        if (end <= 0) return {};
        const QString kept = s.left(end);
        if (fits(kept, maxBytes, maxUnits)) return kept.toStdString();
    }
    return {};
}

}  // namespace oc
