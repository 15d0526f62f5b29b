#include "View/FileSend/FileBrowserView.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "Library/LibComm/Log.h"
#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

namespace fs = std::filesystem;

namespace {
constexpr unsigned kLogLevel = 3, kLogModule = 10;
constexpr double kButtonFontSize = 20;
constexpr CGFloat kButtonPadding = 48;  // a button is its title's width and this much more

void addVisualFormat(UIView* host, const std::string& format, const uik::ViewsDictionary& views) {
    host->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {}, views));
}

void relate(UIView* host, UIView* v, NSLayoutAttribute a, UIView* to, NSLayoutAttribute b) {
    host->addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            v, a, NSLayoutRelationEqual, to, b, 1, 0)
            .get());
}

fnd::Ref<UIImage> pressedBackground() {
    auto pressed = UIImage::imageNamed("button_style1_pressed.png");
    return pressed ? pressed->resizableImageWithCapInsets({12, 12, 12, 12}) : nullptr;
}
}  // namespace

UIView* FileBrowserView::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.94, 0.94, 0.94, 1));
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setRowspace(2);
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    m_bottomView = createBottomView();
    const uik::ViewsDictionary views{{"m_scrollView", m_scrollView.get()},
                                     {"m_bottomView", m_bottomView.get()}};
    for (const auto& [name, v] : views) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    for (const char* f : {"H:|-0-[m_scrollView]-0-|", "H:|-0-[m_bottomView]-0-|",
                          "V:|-0-[m_scrollView]-0-[m_bottomView(==60)]-0-|"})
        addVisualFormat(this, f, views);
    return this;
}

fnd::Ref<BaseButton> FileBrowserView::makeManageButton(const std::string& titleKey,
                                                       const char* image) {
    auto button = BaseButton::button();
    button->setTitleForState(oc::localizedText(titleKey), UIControlStateNormal);
    button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    button->setTitleColorForState(UIColor::lightGrayColor(), UIControlStateDisabled);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kButtonFontSize));
    button->setImageForState(UIImage::imageNamed(image), UIControlStateNormal);
    button->setBackgroundImageForState(pressedBackground(), UIControlStateHighlighted);
    button->addTargetActionForControlEvents(this, &FileBrowserView::manageButtonClicked,
                                            UIControlEventTouchUpInside);
    return button;
}

fnd::Ref<BaseView> FileBrowserView::createBottomView() {
    auto bar = fnd::make<BaseView>();
    bar->initWithFrame(CGRectZero);
    bar->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.9686, 0.9686, 0.9686, 1));
    auto topLine = fnd::make<BaseView>();
    topLine->initWithFrame(CGRectZero);
    topLine->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.7451, 0.7451, 0.7451, 1));
    auto vLine = fnd::make<BaseView>();
    vLine->initWithFrame(CGRectZero);
    vLine->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.7451, 0.7451, 0.7451, 1));
    auto locationTitle = fnd::make<BaseLabel>();
    locationTitle->initWithFrame(CGRectZero);
    locationTitle->setText(oc::localizedText("filebrowser_location"));
    locationTitle->setFont(UIFont::systemFontOfSize(15));
    m_folderLabel->initWithFrame(CGRectZero);
    m_folderLabel->setFont(UIFont::systemFontOfSize(15));
    m_folderLabel->setLineBreakMode(NSLineBreakByTruncatingHead);
    m_folderBackButton->setImageForState(UIImage::imageNamed("folder_back.png"),
                                         UIControlStateNormal);
    m_folderBackButton->setBackgroundImageForState(pressedBackground(), UIControlStateHighlighted);
    m_folderBackButton->addTargetActionForControlEvents(this, &FileBrowserView::folderButtonClicked,
                                                        UIControlEventTouchUpInside);
    m_doneButton = makeManageButton("btn_done", "file_collect_accept_all.png");
    m_cancelButton = makeManageButton("btn_cancel", "file_collect_deny_all.png");

    const uik::ViewsDictionary views{{"topLine", topLine.get()},
                                     {"folderBackButton", m_folderBackButton.get()},
                                     {"VLine", vLine.get()},
                                     {"locationTitle", locationTitle.get()},
                                     {"m_folderLabel", m_folderLabel.get()},
                                     {"doneButton", m_doneButton.get()},
                                     {"cancelButton", m_cancelButton.get()}};
    for (const auto& [name, v] : views) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        bar->addSubview(v);
    }
    auto widthOf = [](UIButton* b) {
        return StringSize::sizeForStringWithFontFontSize(b->titleForState(UIControlStateNormal),
                                                         UIFont::systemFontOfSize(kButtonFontSize),
                                                         kButtonFontSize)
                   .width +
               kButtonPadding;
    };
    for (const std::string& f :
         {std::string("H:|-0-[topLine]-0-|"), std::string("V:|-0-[topLine(==1)]"),
          std::string("H:|-20-[folderBackButton(==32)]-10-[VLine(==1)]-10-[locationTitle]-10-["
                      "doneButton]"),
          std::string("V:[folderBackButton(==32)]"), std::string("V:[VLine(==32)]"),
          std::string("V:|-4-[locationTitle]-4-[m_folderLabel(==locationTitle)]-4-|"),
          "H:[doneButton(==" + std::to_string(widthOf(m_doneButton.get())) + ")]-20-[cancelButton]",
          "H:[cancelButton(==" + std::to_string(widthOf(m_cancelButton.get())) + ")]-20-|",
          std::string("V:|-4-[doneButton]-4-|"), std::string("V:|-4-[cancelButton]-4-|")})
        addVisualFormat(bar.get(), f, views);
    relate(bar.get(), m_folderBackButton.get(), NSLayoutAttributeCenterY, bar.get(),
           NSLayoutAttributeCenterY);
    relate(bar.get(), vLine.get(), NSLayoutAttributeCenterY, bar.get(), NSLayoutAttributeCenterY);
    relate(bar.get(), m_folderLabel.get(), NSLayoutAttributeLeft, locationTitle.get(),
           NSLayoutAttributeLeft);
    relate(bar.get(), m_folderLabel.get(), NSLayoutAttributeWidth, locationTitle.get(),
           NSLayoutAttributeWidth);
    return bar;
}

void FileBrowserView::resetUI() {
    if (!m_documents)
        m_documents.emplace(fnd::AppPaths::documents(), "", std::vector<std::string>{});
    m_rootFolder = m_documents->root();
    m_currentFolder = "/";
    currentDirectoryChanged();
}

std::string FileBrowserView::currentDirPath() const {
    return m_currentFolder == "/" ? m_rootFolder : m_rootFolder + m_currentFolder;
}

fnd::Ref<FileBrowserItemNew> FileBrowserView::makeItem(const std::string& name) const {
    const std::string path = currentDirPath() + "/" + name;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        ORV_LOG(kLogLevel, kLogModule, "check file failed :%s", path.c_str());
        return nullptr;
    }
    const bool directory = S_ISDIR(st.st_mode);
    const bool offered = m_documents && m_documents->offers(path);
    if (!offered && !(directory && m_documents && m_documents->opens(path))) return nullptr;
    auto item = fnd::make<FileBrowserItemNew>();
    item->name = name;
    item->path = path;
    item->choosable = offered;
    item->directory = directory;
    item->size = static_cast<int64_t>(st.st_size);
    item->fileCount = item->directory ? 0 : 1;
    item->folderCount = item->directory ? 1 : 0;
    return item;
}

void FileBrowserView::currentDirectoryChanged() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(m_rootFolder + "/" + m_currentFolder, ec), end;
         !m_rootFolder.empty() && !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is arbitrary; folders and files are listed together by name.
    std::sort(names.begin(), names.end());
    m_arrContentsOfCurrentDirectory.clear();
    m_arrFileBrowserItem.clear();
    for (const auto& name : names) {
        if (auto item = makeItem(name)) {
            m_arrContentsOfCurrentDirectory.push_back(name);
            m_arrFileBrowserItem.push_back(std::move(item));
        }
    }
    m_folderLabel->setText(currentShowDirPath());
    m_scrollView->loadView();
    m_folderBackButton->setEnabled(m_currentFolder != "/");
    m_doneButton->setEnabled(false);
}

void FileBrowserView::onClickItemFile(bool directory, const std::string& name) {
    // Only a name listed here: the folder is entered by that name alone.
    if (std::find(m_arrContentsOfCurrentDirectory.begin(), m_arrContentsOfCurrentDirectory.end(),
                  name) == m_arrContentsOfCurrentDirectory.end())
        return;
    if (!directory) {
        m_folderLabel->setText(m_currentFolder == "/" ? m_currentFolder + name
                                                      : m_currentFolder + "/" + name);
        return;
    }
    if (m_currentFolder != "/") m_currentFolder += "/";
    m_currentFolder += name;
    currentDirectoryChanged();
}

bool FileBrowserView::anyChecked() const {
    return std::any_of(m_arrFileBrowserItem.begin(), m_arrFileBrowserItem.end(),
                       [](const auto& item) { return item->checked; });
}

void FileBrowserView::onItemSelectedFile(bool, const std::string&) {
    m_doneButton->setEnabled(anyChecked());
}

void FileBrowserView::folderButtonClicked() {
    if (m_currentFolder == "/") return;
    const size_t slash = m_currentFolder.rfind('/');
    m_currentFolder = slash == 0 ? "/" : m_currentFolder.substr(0, slash);
    currentDirectoryChanged();
}

void FileBrowserView::manageButtonClicked(NSObject* sender) {
    fnd::Ref<FileBrowserView> keep(this);
    if (sender == m_doneButton.get()) {
        std::vector<fnd::Ref<FileBrowserItemNew>> chosen;
        for (const auto& item : m_arrFileBrowserItem) {
            if (!item->checked) continue;
            ORV_LOG(kLogLevel, kLogModule, "chosen: %s", item->path.c_str());
            chosen.push_back(item);
        }
        if (auto* d = m_delegate.get()) d->onFileBrowserDone(chosen);
    } else if (sender == m_cancelButton.get()) {
        if (auto* d = m_delegate.get()) d->onFileBrowserCancel();
    }
}

uint64_t FileBrowserView::numberOfRowsInExtScrollView(UIExtScrollView*) {
    return m_arrFileBrowserItem.size();
}

double FileBrowserView::extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) {
    return grid->frame().size.width;
}

fnd::Ref<UIExtView> FileBrowserView::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                  uint64_t row, uint64_t) {
    if (row >= m_arrFileBrowserItem.size()) return nullptr;
    fnd::Ref<UIExtView> reused = grid->dequeueReusableCellWithIdentifier(kCellIdentifier);
    fnd::Ref<FileBrowserViewCell> cell(dynamic_cast<FileBrowserViewCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<FileBrowserViewCell>();
        cell->initWithReuseIdentifier(kCellIdentifier);
    }
    cell->setFileBrowserItem(m_arrFileBrowserItem[row]);
    cell->setDelegate(this);
    return cell;
}
