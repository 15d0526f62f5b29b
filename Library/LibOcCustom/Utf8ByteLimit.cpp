#include "Library/LibOcCustom/Utf8ByteLimit.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace oc {

std::string trimToUtf8Bytes(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    const QString s = QString::fromStdString(text);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, s);
    clusters.toEnd();
    qsizetype end = s.size();
    while (end > 0) {
        end = clusters.toPreviousBoundary();
        if (end <= 0) return {};
        const std::string kept = s.left(end).toStdString();
        if (kept.size() <= maxBytes) return kept;
    }
    return {};
}

}  // namespace oc
