#include "tools/resources/make-images/ContactSheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <map>

namespace resources {

namespace {

constexpr int kMargin = 24, kGap = 8, kHeading = 34, kCaption = 16, kMinCell = 96;

// True when the image is mostly white where painted: it is meant for a dark bar.
bool isLightArt(const QImage& image) {
    double light = 0, cover = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            light += c.alphaF() * c.lightnessF();
            cover += c.alphaF();
        }
    }
    return cover > 0 && light / cover > 0.93;
}

struct Placed {
    const SheetImage* item;
    QRect cell;
};

}  // namespace

QImage drawContactSheet(const std::vector<SheetImage>& images, int width) {
    // Areas in the order they first appear; the layout is made before anything is drawn.
    std::vector<std::string> areas;
    for (const auto& i : images) {
        if (std::find(areas.begin(), areas.end(), i.area) == areas.end()) areas.push_back(i.area);
    }
    std::vector<std::pair<std::string, int>> headings;
    std::vector<Placed> placed;
    int y = kMargin;
    for (const auto& area : areas) {
        headings.emplace_back(area.empty() ? "Other" : area, y);
        y += kHeading;
        int x = kMargin, rowHeight = 0;
        for (const auto& i : images) {
            if (i.area != area) continue;
            const int w = std::max(kMinCell, i.image.width() + 2 * kGap);
            const int h = i.image.height() + 2 * kGap + kCaption;
            if (x + w > width - kMargin && x > kMargin) {
                x = kMargin;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            placed.push_back({&i, QRect(x, y, w, h)});
            x += w + kGap;
            rowHeight = std::max(rowHeight, h);
        }
        y += rowHeight + kMargin;
    }

    QImage sheet(width, y, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xF3F5F7));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont headingFont("DejaVu Sans");
    headingFont.setPixelSize(18);
    headingFont.setBold(true);
    QFont captionFont("DejaVu Sans");
    captionFont.setPixelSize(9);
    p.setFont(headingFont);
    p.setPen(QColor(0x37474F));
    for (const auto& [title, top] : headings)
        p.drawText(QRect(kMargin, top, width - 2 * kMargin, kHeading - 8),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(title));
    p.setFont(captionFont);
    const QFontMetrics metrics(captionFont);
    for (const auto& [item, cell] : placed) {
        p.setPen(QColor(0xDDE3E8));
        p.setBrush(isLightArt(item->image) ? QColor(0x546E7A) : QColor(Qt::white));
        p.drawRoundedRect(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QRect art(cell.x() + (cell.width() - item->image.width()) / 2, cell.y() + kGap,
                        item->image.width(), item->image.height());
        p.drawImage(art.topLeft(), item->image);
        p.setPen(QColor(0x78909C));
        const QRect caption(cell.x() + 3, cell.bottom() - kCaption, cell.width() - 6, kCaption - 2);
        p.drawText(caption, Qt::AlignCenter,
                   metrics.elidedText(QString::fromStdString(item->name), Qt::ElideMiddle,
                                      caption.width()));
    }
    return sheet;
}

std::vector<SheetImage> collectImages(const Manifest& manifest,
                                      const std::filesystem::path& handMadeFolder,
                                      const Artwork& artwork, std::vector<std::string>& errors) {
    namespace fs = std::filesystem;
    std::map<std::string, fs::path> handMade;  // file name -> path, anywhere under the folder
    std::error_code ec;
    if (fs::is_directory(handMadeFolder, ec)) {
        for (const auto& f : fs::recursive_directory_iterator(handMadeFolder, ec)) {
            if (f.is_regular_file()) handMade.emplace(f.path().filename().string(), f.path());
        }
    }
    std::vector<SheetImage> images;
    for (const auto& entry : manifest.entries) {
        const std::string file = fs::path(entry.name + ".png").filename().string();
        if (auto hand = handMade.find(file); hand != handMade.end()) {
            images.push_back(
                {entry.area, entry.name, QImage(QString::fromStdString(hand->second)), true});
            continue;
        }
        if (const std::string why = artwork.whyNotDrawable(entry); !why.empty()) {
            errors.push_back(entry.name + ": " + why);
            continue;
        }
        QImage image = artwork.draw(entry);
        if (image.isNull()) {
            errors.push_back(entry.name + ": not drawn");
            continue;
        }
        images.push_back({entry.area, entry.name, std::move(image), false});
    }
    return images;
}

}  // namespace resources
