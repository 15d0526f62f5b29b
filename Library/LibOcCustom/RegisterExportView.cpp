#include "Library/LibOcCustom/RegisterExportView.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "Library/LibComm/Log.h"
#include "Library/LibFileCollect/CastPathMapping.h"
#include "Library/LibMiniMediaClient/PathConfinement.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controllers/UITableViewController.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kFileCellIdentifier = "fileCell";
constexpr unsigned kLogError = 3, kLogModule = 10;

void addVisualFormat(UIView* host, const std::string& format, const uik::ViewsDictionary& views) {
    host->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {}, views));
}

// The extension a type's name stands for: what follows its last point (the whole name when
// it has none); a name ending in a point stands for none.
std::optional<std::string> extensionOfType(const std::string& type) {
    const size_t dot = type.rfind('.');
    if (dot == std::string::npos) return type;
    if (dot + 1 == type.size()) return std::nullopt;
    return type.substr(dot + 1);
}

std::string extensionOfName(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// A folder that is really one, not a link to one: entering a link could leave the tree.
bool isRealFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

UIView* RegisterExportView::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    initData();
    currentDirectoryChanged();
    setView(createView().get());
    setCancelItem();
    return this;
}

void RegisterExportView::initData() {
    setTitle(oc::localizedText("btn_save_as"));
    if (!m_documents)
        m_documents.emplace(fnd::AppPaths::documents(), "", std::vector<std::string>{});
    m_rootFolder = m_documents->root();
    m_currentFolder = "/";
    m_defaultSaveFileName = oc::localizedText("DefaultSaveFileName");
    m_selectedTypeRow = 0;
    m_arrSaveTypes = {oc::localizedText("file_suffix_txt"), oc::localizedText("file_suffix_csv")};
}

std::vector<std::string> RegisterExportView::menuImageNames() const {
    return {"folder_back.png", "newDirectory.png", "save.png"};
}

fnd::Ref<FolderEntryCell> RegisterExportView::makeFolderCell() const {
    return fnd::make<FileCell>();
}

bool RegisterExportView::typeListIsPopover() const {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
}

std::string RegisterExportView::chosenTypeName() const {
    const auto row = static_cast<size_t>(m_selectedTypeRow);
    return row < m_arrSaveTypes.size() ? m_arrSaveTypes[row] : std::string();
}

double RegisterExportView::widestTypeWidth() const {
    double widest = 0;
    for (const auto& type : m_arrSaveTypes) {
        widest = std::max(widest, StringSize::sizeForStringWithFontFontSize(
                                      type, UIFont::systemFontOfSize(20), 20)
                                      .width);
    }
    return widest;
}

// The documents folder by its name, "/" alone would read as the disk's root; the saved file's
// whole path is for the owner to tell.
std::string RegisterExportView::shownLocation() const {
    const std::string documents = oc::localizedText("filebrowser_documents");
    return m_currentFolder == "/" ? documents : documents + m_currentFolder;
}

std::string RegisterExportView::currentDirPath() const {
    return m_currentFolder == "/" ? m_rootFolder : m_rootFolder + m_currentFolder;
}

void RegisterExportView::currentDirectoryChanged() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(m_rootFolder + "/" + m_currentFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::vector<std::string> extensions;
    for (const auto& type : m_arrSaveTypes) {
        if (auto ext = extensionOfType(type); ext && !ext->empty()) extensions.push_back(*ext);
    }
    std::vector<std::string> folders, files;
    for (const auto& name : names) {
        const std::string path = currentDirPath() + "/" + name;
        if (isRealFolder(path)) {
            if (m_documents && m_documents->opens(path)) folders.push_back(name);
        } else if (std::find(extensions.begin(), extensions.end(), extensionOfName(name)) !=
                       extensions.end() &&
                   m_documents && m_documents->offers(path)) {
            files.push_back(name);
        }
    }
    folders.insert(folders.end(), files.begin(), files.end());
    m_arrContentsOfCurrentDirectory = std::move(folders);
    m_savePathLabel->setText(shownLocation());
    m_flodersScroll->loadView();
}

fnd::Ref<BaseView> RegisterExportView::createMenuView() {
    auto menu = fnd::make<BaseView>();
    menu->initWithFrame(CGRectZero);
    menu->setBackgroundColor(
        UIColor::colorWithRedGreenBlueAlpha(247 / 255.0, 247 / 255.0, 247 / 255.0, 1));
    const auto names = menuImageNames();
    uik::ViewsDictionary views;
    std::string last;
    m_menuButtons.clear();
    for (size_t tag = 0; tag < names.size(); ++tag) {
        auto button = BaseButton::button();
        button->setImageForState(UIImage::imageNamed(names[tag]), UIControlStateNormal);
        if (auto pressed = UIImage::imageNamed("button_style1_pressed.png"))
            button->setBackgroundImageForState(
                pressed->resizableImageWithCapInsets({12, 12, 12, 12}), UIControlStateHighlighted);
        button->setTag(static_cast<NSInteger>(tag));
        button->addActionForControlEvents(
            [this](UIControl* sender) { folderButtonClicked(sender); },
            UIControlEventTouchUpInside);
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        menu->addSubview(button.get());
        const std::string name = "button" + std::to_string(tag);
        views[name] = button.get();
        addVisualFormat(menu.get(), "V:[" + name + "(==50)]", views);
        addVisualFormat(menu.get(),
                        last.empty() ? "H:|-15-[" + name + "(==50)]"
                                     : "H:[" + last + "]-15-[" + name + "(==50)]",
                        views);
        menu->addConstraint(
            NSLayoutConstraint::
                constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
                    button.get(), NSLayoutAttributeCenterY, NSLayoutRelationEqual, menu.get(),
                    NSLayoutAttributeCenterY, 1, 0)
                    .get());
        m_menuButtons.push_back(button);
        last = name;
    }
    auto line = fnd::make<BaseView>();
    line->initWithFrame(CGRectZero);
    line->setBackgroundColor(UIColor::grayColor());
    auto caption = fnd::make<BaseLabel>();
    caption->initWithFrame(CGRectZero);
    caption->setText(oc::localizedText("filebrowser_location"));
    m_savePathLabel->initWithFrame(CGRectZero);
    // Deep folders keep their end in view.
    m_savePathLabel->setLineBreakMode(NSLineBreakByTruncatingHead);
    m_savePathLabel->setText(shownLocation());
    views["line"] = line.get();
    views["caption"] = caption.get();
    views["m_savePathLabel"] = m_savePathLabel.get();
    for (UIView* v : {static_cast<UIView*>(line.get()), static_cast<UIView*>(caption.get()),
                      static_cast<UIView*>(m_savePathLabel.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        menu->addSubview(v);
    }
    addVisualFormat(menu.get(), "H:[" + last + "]-15-[line(==1)]", views);
    addVisualFormat(menu.get(), "V:[line(==32)]", views);
    addVisualFormat(menu.get(), "H:[line]-10-[caption]-10-|", views);
    addVisualFormat(menu.get(), "H:[line]-10-[m_savePathLabel]-10-|", views);
    addVisualFormat(menu.get(), "V:[caption(==20)]", views);
    addVisualFormat(menu.get(), "V:[m_savePathLabel(==20)]", views);
    auto centre = [&](UIView* v, NSLayoutAttribute attr) {
        menu->addConstraint(
            NSLayoutConstraint::
                constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
                    v, attr, NSLayoutRelationEqual, menu.get(), NSLayoutAttributeCenterY, 1, 0)
                    .get());
    };
    centre(line.get(), NSLayoutAttributeCenterY);
    centre(caption.get(), NSLayoutAttributeBottom);
    centre(m_savePathLabel.get(), NSLayoutAttributeTop);
    return menu;
}

fnd::Ref<BaseView> RegisterExportView::createView() {
    auto content = fnd::make<BaseView>();
    content->initWithFrame(CGRectZero);
    auto menu = createMenuView();
    auto line = fnd::make<BaseView>();
    line->initWithFrame(CGRectZero);
    line->setBackgroundColor(UIColor::grayColor());

    m_saveNameInputField->initWithFrame(CGRectZero);
    oc::styleNameField(m_saveNameInputField.get(), false);
    m_saveNameInputField->setDelegate(this);
    m_saveNameInputField->setText(m_defaultSaveFileName);
    m_saveFileTypeButton->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    m_saveFileTypeButton->setTitleForState(chosenTypeName(), UIControlStateNormal);
    m_saveFileTypeButton->titleLabel()->setFont(UIFont::systemFontOfSize(20));
    m_saveFileTypeButton->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_saveFileTypeButton->addActionForControlEvents([this](UIControl*) { changeSaveType(); },
                                                    UIControlEventTouchUpInside);
    m_flodersScroll->initWithFrame(CGRectZero);
    m_flodersScroll->setScrollType(0);
    m_flodersScroll->setBackgroundColor(UIColor::whiteColor());
    m_flodersScroll->setViewDataSource(this);
    m_flodersScroll->setViewDelegate(this);

    const uik::ViewsDictionary views{{"menuView", menu.get()},
                                     {"m_saveNameInputField", m_saveNameInputField.get()},
                                     {"m_saveFileTypeButton", m_saveFileTypeButton.get()},
                                     {"lineView", line.get()},
                                     {"m_flodersScroll", m_flodersScroll.get()}};
    for (const auto& [name, v] : views) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(v);
    }
    for (const char* f : {"H:|-0-[menuView]-0-|", "V:|-0-[menuView(==60)]",
                          "V:[menuView]-3-[m_saveNameInputField(==50)]",
                          "V:[menuView]-3-[m_saveFileTypeButton(==50)]", "H:|-0-[lineView]-0-|",
                          "V:[m_saveNameInputField]-5-[lineView(==1)]",
                          "H:|-0-[m_flodersScroll]-0-|", "V:[lineView]-0-[m_flodersScroll]-0-|"}) {
        addVisualFormat(content.get(), f, views);
    }
    styleTypeButton();
    return content;
}

// The roll-call look: an 80-point button, the arrow 5 points right of the widest type's title.
void RegisterExportView::styleTypeButton() {
    UIView* content = m_saveFileTypeButton->superview();
    addVisualFormat(content, "H:|-10-[m_saveNameInputField]-5-[m_saveFileTypeButton(==80)]-10-|",
                    {{"m_saveNameInputField", m_saveNameInputField.get()},
                     {"m_saveFileTypeButton", m_saveFileTypeButton.get()}});
    m_saveFileTypeButton->setContentEdgeInsets({0, 10, 0, 0});
    placeArrowAfterTitle(UIImage::imageNamed("buttonDownArrow.png"), widestTypeWidth() + 5);
}

// The button lays its image before its title; the insets swap them, the title keeping its own
// width and the arrow moving to `arrowLeft` from the content's left edge, so that it stays put
// whichever type is shown.
void RegisterExportView::placeArrowAfterTitle(fnd::Ref<UIImage> arrow, double arrowLeft) {
    const double arrowWidth = arrow ? arrow->size().width : 0;
    m_saveFileTypeButton->setImageForState(std::move(arrow), UIControlStateNormal);
    m_saveFileTypeButton->setImageEdgeInsets({0, arrowLeft, 0, -arrowLeft});
    m_saveFileTypeButton->setTitleEdgeInsets({0, -arrowWidth, 0, arrowWidth});
}

void RegisterExportView::setDocuments(TeacherDocuments documents) {
    m_documents = std::move(documents);
    m_rootFolder = m_documents->root();
    m_currentFolder = "/";
    currentDirectoryChanged();
}

void RegisterExportView::setFileExt(const std::string& type) {
    m_arrSaveTypes = {type};
    m_selectedTypeRow = 0;
    m_saveFileTypeButton->setTitleForState(type, UIControlStateNormal);
    // Without its arrow the title needs no room made for one.
    m_saveFileTypeButton->setImageForState(nullptr, UIControlStateNormal);
    m_saveFileTypeButton->setTitleEdgeInsets({0, 0, 0, 0});
    m_saveFileTypeButton->setEnabled(false);
    currentDirectoryChanged();
}

void RegisterExportView::setDefaultFileName(const std::string& name) {
    m_defaultSaveFileName = name;
    m_saveNameInputField->setText(name);
}

uint64_t RegisterExportView::numberOfRowsInExtScrollView(UIExtScrollView*) {
    return m_arrContentsOfCurrentDirectory.size();
}

double RegisterExportView::extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) {
    return grid->frame().size.width;
}

fnd::Ref<UIExtView> RegisterExportView::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                     uint64_t row, uint64_t) {
    if (row >= m_arrContentsOfCurrentDirectory.size()) return nullptr;
    fnd::Ref<UIExtView> reused = grid->dequeueReusableCellWithIdentifier(kFileCellIdentifier);
    fnd::Ref<FolderEntryCell> cell(dynamic_cast<FolderEntryCell*>(reused.get()));
    if (!cell) {
        cell = makeFolderCell();
        cell->initWithReuseIdentifier(kFileCellIdentifier);
    }
    const std::string& name = m_arrContentsOfCurrentDirectory[row];
    const std::string path = m_rootFolder + m_currentFolder + "/" + name;
    struct stat st {};
    bool folder = false;
    if (lstat(path.c_str(), &st) == 0) {
        folder = S_ISDIR(st.st_mode);
    } else {
        ORV_LOG(kLogError, kLogModule, "check file failed :%s", path.c_str());
    }
    cell->setFileName(name);
    cell->setBDirectoty(folder);
    return cell;
}

void RegisterExportView::extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                           uint64_t) {
    auto* cell = dynamic_cast<FolderEntryCell*>(grid->viewAtIndex(row));
    if (!cell) return;
    if (!cell->bDirectoty()) {
        m_saveNameInputField->setText(cell->fileName());
        return;
    }
    const auto folder = confinedPath(cell->fileName());
    if (!folder || !m_documents || !m_documents->opens(*folder)) return;
    if (m_currentFolder != "/") m_currentFolder += "/";
    m_currentFolder += cell->fileName();
    currentDirectoryChanged();
}

void RegisterExportView::folderButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    if (!button) return;
    switch (button->tag()) {
        case kBack: {
            if (m_currentFolder == "/") return;
            const size_t slash = m_currentFolder.rfind('/');
            m_currentFolder = slash == 0 ? "/" : m_currentFolder.substr(0, slash);
            currentDirectoryChanged();
            break;
        }
        case kNewFolder:
            m_newFolderPopup = makeNewFolderPopup();
            m_newFolderPopup->initWithFrame(CGRectMake(0, 0, 400, 170));
            m_newFolderPopup->setDelegate(this);
            m_newFolderPopup->show();
            break;
        case kSave:
            save();
            break;
        default:
            break;
    }
}

std::optional<std::string> RegisterExportView::confinedPath(const std::string& relative) const {
    // "." is refused too: as a name it would stand for the folder itself.
    size_t from = 0;
    while (from <= relative.size()) {
        size_t end = relative.find('/', from);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(from, end - from, ".") == 0) return std::nullopt;
        from = end + 1;
    }
    const std::string full = currentDirPath() + "/" + relative;
    auto checked = mmpath::CheckMappedPath(full, m_rootFolder, true);
    if (!checked || !StaysInsideFolder(m_rootFolder, full)) return std::nullopt;
    return full;
}

void RegisterExportView::save() {
    const std::string name = m_saveNameInputField->text();
    // An empty name still hands the folder over, as the delegate expects.
    const auto path =
        name.empty() ? std::optional<std::string>(currentDirPath() + "/") : confinedPath(name);
    // The console's files and the folders of her records are not the teacher's to write.
    if (path && !name.empty() && !(m_documents && m_documents->offers(*path))) {
        EventMessageView::shareInstance()->showMessageWithType(
            oc::localizedFormat("save_as_refused", name), EventMessageAlert);
        return;
    }
    if (!path) {
        ORV_LOG(kLogError, kLogModule, "refused file name outside the documents folder");
        return;
    }
    fnd::Ref<RegisterExportView> keep(this);
    if (auto* d = dynamic_cast<SaveAsDialogDelegate*>(delegate())) {
        d->exportFileFileExtSender(*path, m_saveFileTypeButton->titleForState(UIControlStateNormal),
                                   this);
    }
    currentDirectoryChanged();
}

void RegisterExportView::cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) {
    auto* namePopup = dynamic_cast<FolderNamePopup*>(popup);
    if (!namePopup) return;
    fnd::Ref<FolderNamePopup> keep(namePopup);
    const std::string name = namePopup->newDirectory();
    popup->dismiss();
    if (index == 1 && !name.empty()) makeFolder(name);
}

void RegisterExportView::makeFolder(const std::string& name) {
    const auto path = confinedPath(name);
    if (!path || !m_documents || !m_documents->offers(*path)) {
        ORV_LOG(kLogError, kLogModule, "refused folder name outside the teacher's documents");
        return;
    }
    if (isRealFolder(*path)) return;
    std::error_code ec;
    if (fs::create_directories(*path, ec) && !ec) currentDirectoryChanged();
}

void RegisterExportView::chooseType(NSInteger row) {
    if (row < 0 || static_cast<size_t>(row) >= m_arrSaveTypes.size()) return;
    m_selectedTypeRow = row;
    m_saveFileTypeButton->setTitleForState(m_arrSaveTypes[row], UIControlStateNormal);
}

void RegisterExportView::changeSaveType() {
    if (!typeListIsPopover()) {
        m_typeChoicePopup = fnd::make<SingleChoicePopupView>();
        m_typeChoicePopup->initWithFrame(
            CGRectMake(0, 0, 300, UIScreen::mainScreen()->bounds().size.height));
        m_typeChoicePopup->setTitle(oc::localizedText("regist_choose_file_type"));
        m_typeChoicePopup->setBDismissWhenTouch(true);
        m_typeChoicePopup->setDataArray(m_arrSaveTypes);
        m_typeChoicePopup->setChoiceSelectedDelegate(this);
        m_typeChoicePopup->show();
        return;
    }
    if (!m_typePopoverCtl) {
        auto table = fnd::make<UITableViewController>();
        table->initWithStyle(typeTableStyle());
        table->tableView()->setDataSource(m_typeList.get());
        table->tableView()->setDelegate(m_typeList.get());
        table->tableView()->setScrollEnabled(false);
        fnd::Weak<RegisterExportView> weakSelf(this);
        m_typeList->onChoose([weakSelf](NSInteger row) {
            auto self = weakSelf.lock();
            if (!self) return;
            self->chooseType(row);
            self->m_typePopoverCtl->dismissPopoverAnimated(true);
        });
        m_typePopoverCtl = fnd::make<UIPopoverController>();
        m_typePopoverCtl->initWithContentViewController(table.get());
    }
    m_typeList->lines() = m_arrSaveTypes;
    m_typePopoverCtl->setPopoverContentSize(
        {frame().size.width / 2, 50.0 * m_arrSaveTypes.size() + 20});
    presentTypePopover();
    auto* table = static_cast<UITableViewController*>(m_typePopoverCtl->contentViewController());
    table->tableView()->reloadData();
    m_typeList->selectRow(table->tableView(), static_cast<size_t>(m_selectedTypeRow));
}

void RegisterExportView::presentTypePopover() {
    const CGSize button = m_saveFileTypeButton->bounds().size;
    m_typePopoverCtl->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        CGRectMake(button.width - 30, 0, 2, button.height / 2), m_saveFileTypeButton.get(),
        UIPopoverArrowDirectionUp, true);
}

void RegisterExportView::singleChoicePopupViewClickedItemAtIndex(SingleChoicePopupView* popup,
                                                                 NSInteger index) {
    fnd::Ref<SingleChoicePopupView> keep(popup);
    chooseType(index);
    popup->dismiss();
}

void RegisterExportView::textFieldDidBeginEditing(UITextField*) {
    oc::styleNameField(m_saveNameInputField.get(), true);
    // With a desktop's keys, or room enough, the dialog stays under the pointer.
    const CGFloat rise = oc::keyboardRise(m_saveNameInputField.get());
    if (rise <= 0) return;
    fnd::Weak<RegisterExportView> weakSelf(this);
    UIView::animateWithDurationAnimations(0.25, [weakSelf, rise] {
        if (auto self = weakSelf.lock()) self->moveView({0, -rise});
    });
}

void RegisterExportView::textFieldDidEndEditing(UITextField*) {
    oc::styleNameField(m_saveNameInputField.get(), false);
    fnd::Weak<RegisterExportView> weakSelf(this);
    UIView::animateWithDurationAnimations(0.25, [weakSelf] {
        if (auto self = weakSelf.lock()) self->moveView({0, 0});
    });
    if (m_typePopoverCtl) m_typePopoverCtl->dismissPopoverAnimated(false);
}

std::optional<bool> RegisterExportView::textFieldShouldReturn(UITextField* field) {
    field->resignFirstResponder();
    return true;
}
