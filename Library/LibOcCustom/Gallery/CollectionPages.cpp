#include "Library/LibOcCustom/Gallery/CollectionPages.h"

#include <QImage>
#include <QPainter>
#include <cstdio>

#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/CustomTextView.h"
#include "Library/LibOcCustom/MessageCell.h"
#include "Library/LibOcCustom/PageScrollView.h"
#include "Library/LibOcCustom/RegisterExportView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Library/LibOcCustom/UIFileDialog.h"
#include "Library/LibOcCustom/UIImagePicker.h"
#include "Library/LibOcNetworkDataModel/ChatAndSignInParams.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Image.h"

namespace kitgallery {

namespace {

const char* const kStudents[] = {
    "Alice Martin", "Ben Okafor",   "Chloe Dubois", "David Kim",   "Emma Rossi",   "Farid Haddad",
    "Grace Liu",    "Hugo Silva",   "Ines Novak",   "Jonas Berg",  "Keiko Sato",   "Liam Walsh",
    "Maya Cohen",   "Noah Fischer", "Olivia Brown", "Pablo Ortiz", "Quinn Murphy", "Rosa Jimenez"};
constexpr size_t kStudentCount = sizeof(kStudents) / sizeof(kStudents[0]);

fnd::Ref<UIColor> panelColour() { return UIColor::colorWithRedGreenBlueAlpha(0.94, 0.96, 0.98, 1); }

fnd::Ref<BaseLabel> label(const std::string& text, double size, CGRect frame) {
    auto l = fnd::make<BaseLabel>();
    l->initWithFrame(frame);
    l->setText(text);
    l->setFont(UIFont::systemFontOfSize(size));
    return l;
}

// A student as a row of a list (icon left of the name) or as a card of a wall (icon above).
class StudentCell : public UIExtView {
public:
    UIView* initWithFrame(CGRect frame) override {
        UIExtView::initWithFrame(frame);
        setBackgroundColor(panelColour());
        m_icon->initWithFrame(CGRectZero);
        m_icon->setImage(UIImage::imageNamed("thumbDefaultBg.png"));
        m_name = label("", 18, CGRectZero);
        m_state = label("", 14, CGRectZero);
        m_state->setTextColor(UIColor::grayColor());
        addSubview(m_icon.get());
        addSubview(m_name.get());
        addSubview(m_state.get());
        return this;
    }
    void show(const std::string& name, bool loggedIn) {
        m_name->setText(name);
        m_state->setText(loggedIn ? "Logged in" : "Not logged in");
        m_badge->removeFromSuperview();
        if (!loggedIn) return;
        m_badge->initWithFrame(CGRectZero);
        m_badge->setImage(UIImage::imageNamed("thumb_register.png"));
        addSubview(m_badge.get());
        setNeedsLayout();
    }
    void layoutSubviews() override {
        UIExtView::layoutSubviews();
        const CGSize size = bounds().size;
        const bool row = size.width > 2 * size.height;
        if (row) {
            m_icon->setFrame(CGRectMake(12, (size.height - 44) / 2, 44, 44));
            m_name->setFrame(CGRectMake(68, 0, size.width - 200, size.height));
            m_state->setFrame(CGRectMake(size.width - 130, 0, 100, size.height));
            m_badge->setFrame(CGRectMake(size.width - 30, (size.height - 22) / 2, 22, 22));
        } else {
            m_icon->setFrame(CGRectMake((size.width - 64) / 2, 14, 64, 64));
            m_name->setFrame(CGRectMake(8, 84, size.width - 16, 24));
            m_name->setTextAlignment(NSTextAlignmentCenter);
            m_state->setFrame(CGRectMake(8, 108, size.width - 16, 20));
            m_state->setTextAlignment(NSTextAlignmentCenter);
            m_badge->setFrame(CGRectMake(size.width - 30, 8, 22, 22));
        }
    }

private:
    fnd::Ref<BaseImageView> m_icon = fnd::make<BaseImageView>();
    fnd::Ref<BaseImageView> m_badge = fnd::make<BaseImageView>();
    fnd::Ref<BaseLabel> m_name, m_state;
};

// The class as rows × columns of students, every cell the same size.
class ClassGrid : public NSObject,
                  public UIExtScrollViewDataSource,
                  public UIExtScrollViewDelegate {
public:
    ClassGrid(uint64_t rows, uint64_t columns, CGSize cell)
        : m_rows(rows), m_columns(columns), m_cell(cell) {}
    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return m_columns; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override { return m_rows; }
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) override {
        return m_cell.width;
    }
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return m_cell.height;
    }
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override {
        // Row-major in a list, column-major in a strip, as the eye reads each.
        const uint64_t i =
            grid->scrollType() == 0 ? row * m_columns + column : column * m_rows + row;
        if (i >= kStudentCount) return nullptr;
        fnd::Ref<UIExtView> cell = grid->dequeueReusableCellWithIdentifier("studentCell");
        if (!cell) {
            cell = fnd::make<StudentCell>();
            cell->initWithReuseIdentifier("studentCell");
        }
        static_cast<StudentCell*>(cell.get())->show(kStudents[i], i % 4 != 3);
        return cell;
    }

private:
    uint64_t m_rows, m_columns;
    CGSize m_cell;
};

fnd::Ref<UIExtScrollView> grid(UIView* page, Keep& keep, CGRect frame, int64_t type,
                               fnd::Ref<ClassGrid> source, uint64_t margin, uint64_t gap) {
    auto g = fnd::make<UIExtScrollView>();
    g->initWithFrame(frame);
    g->setScrollType(type);
    g->setDistanceToBounds(margin);
    g->setSeparator(gap);
    g->setRowspace(gap);
    g->setBackgroundColor(UIColor::whiteColor());
    g->setViewDataSource(source.get());
    g->setViewDelegate(source.get());
    page->addSubview(g.get());
    g->loadView();
    keep.push_back(source);
    return g;
}

// One stored account per page, each page a single card the size of the strip.
class AccountCard : public UIExtView {
public:
    UIView* initWithFrame(CGRect frame) override {
        UIExtView::initWithFrame(frame);
        m_card->initWithFrame(CGRectZero);
        if (auto body = UIImage::imageNamed("AccountClassChooseBtBg_Normal.png"))
            m_card->setImage(body->resizableImageWithCapInsets({16, 16, 16, 16}));
        m_user->initWithFrame(CGRectZero);
        m_user->setImage(UIImage::imageNamed("login_user.png"));
        m_name = label("", 26, CGRectZero);
        m_name->setTextAlignment(NSTextAlignmentCenter);
        m_classes = label("", 18, CGRectZero);
        m_classes->setTextAlignment(NSTextAlignmentCenter);
        m_classes->setTextColor(UIColor::grayColor());
        for (UIView* v :
             {static_cast<UIView*>(m_card.get()), static_cast<UIView*>(m_user.get()),
              static_cast<UIView*>(m_name.get()), static_cast<UIView*>(m_classes.get())})
            addSubview(v);
        return this;
    }
    void show(const std::string& name, const std::string& classes) {
        m_name->setText(name);
        m_classes->setText(classes);
    }
    void layoutSubviews() override {
        UIExtView::layoutSubviews();
        const CGSize s = bounds().size;
        m_card->setFrame(CGRectMake(20, 10, s.width - 40, s.height - 20));
        m_user->setFrame(CGRectMake((s.width - 88) / 2, 40, 88, 88));
        m_name->setFrame(CGRectMake(30, 140, s.width - 60, 34));
        m_classes->setFrame(CGRectMake(30, 176, s.width - 60, 26));
    }

private:
    fnd::Ref<BaseImageView> m_card = fnd::make<BaseImageView>();
    fnd::Ref<BaseImageView> m_user = fnd::make<BaseImageView>();
    fnd::Ref<BaseLabel> m_name, m_classes;
};

class AccountPages : public NSObject, public PageScrollViewDataSource {
public:
    std::optional<double> pageScrollViewNumOfPages(PageScrollView*) override { return 3; }
    std::optional<double> pageScrollViewWidthWithPageIndex(PageScrollView* p, uint64_t) override {
        return p->bounds().size.width;
    }
    std::optional<double> pageScrollViewHightWithPageIndex(PageScrollView* p, uint64_t) override {
        return p->bounds().size.height;
    }
    std::optional<double> pageScrollViewRowNummWithPageIndex(PageScrollView*, uint64_t) override {
        return 1;
    }
    std::optional<double> pageScrollViewColumnNumWithPageIndexRowIndex(PageScrollView*, uint64_t,
                                                                       uint64_t) override {
        return 1;
    }
    fnd::Ref<UIExtView> pageScrollViewExtViewWithPageIndexRowIndexColumnIndex(PageScrollView* pager,
                                                                              uint64_t page,
                                                                              uint64_t,
                                                                              uint64_t) override {
        static const char* const names[][2] = {{"Ms Laurent", "Grade 7 science, 7B"},
                                               {"Mr Andersen", "Year 9 maths, 9A and 9C"},
                                               {"New account", "Sign in with another account"}};
        if (page >= 3) return nullptr;
        fnd::Ref<UIExtView> cell = pager->dequeueReusableCellWithIdentifier("accountCard");
        if (!cell) {
            cell = fnd::make<AccountCard>();
            cell->initWithReuseIdentifier("accountCard");
        }
        static_cast<AccountCard*>(cell.get())->show(names[page][0], names[page][1]);
        return cell;
    }
};

// Class messages as bubbles, each row as high as its message needs.
class ChatList : public NSObject, public UIExtScrollViewDataSource, public UIExtScrollViewDelegate {
public:
    std::vector<fnd::Ref<MessageParam>> messages;
    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override { return messages.size(); }
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* g, uint64_t) override {
        return g->bounds().size.width;
    }
    double extScrollViewHeightForRowAtIndex(UIExtScrollView* g, uint64_t row) override {
        return MessageCell::boundingRectWithSizeParam(
                   {extScrollViewWidthForColumnAtIndex(g, 0), 1e6}, messages[row].get())
            .height;
    }
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* g, uint64_t row,
                                                     uint64_t) override {
        if (row >= messages.size()) return nullptr;
        fnd::Ref<UIExtView> reused = g->dequeueReusableCellWithIdentifier("messageCell");
        fnd::Ref<MessageCell> cell(dynamic_cast<MessageCell*>(reused.get()));
        if (!cell) {
            cell = fnd::make<MessageCell>();
            cell->initWithReuseIdentifier("messageCell");
            cell->setSendMsgBackground(bubble("message_bg_send.png"));
            cell->setReceMsgBackground(bubble("message_bg_receive.png"));
        }
        // The cell sizes its bubble by its own width: give it the row's before filling it.
        cell->setFrame(CGRectMake(0, 0, extScrollViewWidthForColumnAtIndex(g, 0),
                                  extScrollViewHeightForRowAtIndex(g, row)));
        cell->setMessageParam(messages[row].get());
        return cell;
    }

private:
    static fnd::Ref<UIImage> bubble(const std::string& name) {
        auto image = UIImage::imageNamed(name);
        return image ? image->resizableImageWithCapInsets({20, 20, 20, 20}) : nullptr;
    }
};

fnd::Ref<MessageParam> message(const std::string& text, bool received, double minutes) {
    auto m = fnd::make<MessageParam>();
    m->init();
    m->setMessage(fnd::Value(text));
    m->setIsReceive(received);
    // A fixed morning, so that the page reads the same on every run.
    m->setSendDate(NSDate::dateWithTimeIntervalSince1970(1'789'029'000 + minutes * 60));
    return m;
}

// A clip-art picture as the picker shows a photo: on a mat that fills the square, at its own
// size so that it stays sharp.
fnd::Ref<UIImage> matted(const std::string& name, int side) {
    const auto path = NSBundle::mainBundle()->pathForResourceOfType(name, "png");
    if (!path) return nullptr;
    const QImage art(QString::fromStdString(*path));
    if (art.isNull()) return nullptr;
    QImage mat(side, side, QImage::Format_RGBA8888);
    mat.fill(QColor(0xEC, 0xEF, 0xF1));
    QPainter painter(&mat);
    painter.drawImage((side - art.width()) / 2, (side - art.height()) / 2, art);
    painter.end();
    return UIImage::imageWithCGImage(CGImage::createWithBytes(
        mat.constBits(), side, side, mat.bytesPerLine(), PixelFormat::RGBA8888));
}

template <class Dialog>
void showDialog(fnd::Ref<Dialog> dialog, Keep& keep) {
    dialog->setDefaultFileName("roll call 7B");
    dialog->updateUI();
    dialog->show();
    keep.push_back(dialog);
}

}  // namespace

fnd::Ref<UILabel> heading(const std::string& text) {
    auto l = label(text, 24, CGRectMake(40, 30, 900, 30));
    l->setFont(UIFont::boldSystemFontOfSize(24));
    return l;
}

void gridListPage(UIView* page, Keep& keep) {
    page->addSubview(heading("Grid, vertical (type 0): a list and a wall").get());
    grid(page, keep, CGRectMake(40, 80, 460, 640), 0,
         fnd::make<ClassGrid>(kStudentCount, 1, CGSizeMake(460, 50)), 0, 2);
    grid(page, keep, CGRectMake(520, 80, 465, 640), 0,
         fnd::make<ClassGrid>((kStudentCount + 2) / 3, 3, CGSizeMake(150, 136)), 5, 5);
}

void gridStripPage(UIView* page, Keep& keep) {
    page->addSubview(heading("Grid: a horizontal strip (type 1)").get());
    auto strip = grid(page, keep, CGRectMake(40, 80, 940, 290), 1,
                      fnd::make<ClassGrid>(2, (kStudentCount + 1) / 2, CGSizeMake(136, 136)), 5, 5);
    // Two columns along, to show that the strip scrolls and builds what comes in.
    strip->setContentOffset({2 * 141, 0});
    auto note = label("Scrolled two columns along: only the columns in view are built.", 16,
                      CGRectMake(40, 385, 940, 24));
    note->setTextColor(UIColor::grayColor());
    page->addSubview(note.get());
}

void pagerPage(UIView* page, Keep& keep) {
    page->addSubview(heading("Paged strip: the login screen's accounts").get());
    auto source = fnd::make<AccountPages>();
    auto pager = fnd::make<PageScrollView>();
    pager->initWithFrame(CGRectMake(262, 100, 500, 260));
    pager->setViewDataSource(source.get());
    page->addSubview(pager.get());
    pager->loadView();
    pager->showWithPageIndex(1);
    const char* arrows[] = {"frm_login_left.png", "frm_login_right.png"};
    for (int i = 0; i < 2; ++i) {
        auto arrow = fnd::make<BaseImageView>();
        arrow->initWithFrame(CGRectMake(i == 0 ? 210 : 770, 208, 44, 44));
        arrow->setImage(UIImage::imageNamed(arrows[i]));
        page->addSubview(arrow.get());
    }
    auto where = label("Page 2 of 3", 18, CGRectMake(412, 370, 200, 24));
    where->setTextAlignment(NSTextAlignmentCenter);
    page->addSubview(where.get());
    keep.push_back(source);
    keep.push_back(pager);
}

void chatPage(UIView* page, Keep& keep) {
    page->addSubview(heading("Class messages: bubbles and the input box").get());
    auto list = fnd::make<ChatList>();
    list->messages = {message("Good morning! Open the workbook at page twelve.", false, 0),
                      message("Which exercise first?", true, 2),
                      message("Start with exercise 3, then 4.", false, 3),
                      message("Done!", true, 11)};
    auto chat = fnd::make<UIExtScrollView>();
    chat->initWithFrame(CGRectMake(40, 80, 700, 440));
    chat->setScrollType(0);
    chat->setBackgroundColor(panelColour());
    chat->setViewDataSource(list.get());
    chat->setViewDelegate(list.get());
    page->addSubview(chat.get());
    chat->loadView();

    auto input = fnd::make<CustomTextView>();
    input->initWithFrame(CGRectMake(40, 540, 700, 90));
    if (auto field = UIImage::imageNamed("chat_editbox_background_normal.png"))
        input->setBackgroundImage(field->resizableImageWithCapInsets({15, 15, 15, 15}));
    input->setPlaceHolder("Type a message to the class");
    input->setTextViewEdgeInsets(5, 10, 5, 10);
    input->setMaxBufferLength(1023);
    page->addSubview(input.get());
    keep.push_back(list);
}

void imagePickerPage(UIView* page, Keep& keep) {
    page->addSubview(heading("Image picker: given pictures in 160-point squares").get());
    auto picker = fnd::make<UIImagePicker>();
    picker->initWithFrame(CGRectMake(40, 80, 700, 520));
    std::vector<fnd::Ref<UIImage>> pictures;
    for (int i = 3; i <= 13; ++i) {
        const std::string name = (i < 10 ? "obj_0" : "obj_") + std::to_string(i);
        if (auto image = matted(name, 160)) pictures.push_back(image);
    }
    picker->setCustomDataSource(pictures);
    page->addSubview(picker.get());
    keep.push_back(picker);
}

void fillDocuments(const std::filesystem::path& docs) {
    std::filesystem::create_directories(docs / "Roll calls");
    for (const char* file : {"monday 7B.txt", "notes.doc"}) {
        FILE* f = std::fopen((docs / file).c_str(), "w");
        if (f) std::fclose(f);
    }
}

void saveAsPage(UIView* page, Keep& keep) {
    page->addSubview(heading("Save as: the roll-call export").get());
    auto dialog = fnd::make<RegisterExportView>();
    dialog->initWithFrame(CGRectMake(0, 0, 600, 460));
    showDialog(dialog, keep);
}

void fileDialogPage(UIView* page, Keep& keep) {
    page->addSubview(heading("Save as: the common file dialog").get());
    auto dialog = fnd::make<UIFileDialog>();
    dialog->initWithParamAndParam(CGRectMake(0, 0, 600, 460), {0, 1, 2});
    showDialog(dialog, keep);
}

}  // namespace kitgallery
