// The text tool's panel: its body and controls, the text it hands over on OK (font, size,
// traits, underline and colour, rendered as the canvas renders it), the choices kept across
// uses, the 1024-unit limit when typing, pasting and composing, the lists, and the lift while
// the box is edited.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Library/LibOcCustom/TopView.h"
#include "Library/LibShGraphics/ShText.h"
#include "Platform/Foundation/String.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/Testing/UITestCase.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "View/Whiteboard/TextFontSetView.h"
#include "View/Whiteboard/WBColorSelectView.h"
#include "tests/Whiteboard/CanvasFixture.h"
#include "tests/Whiteboard/ScopedIdiom.h"

namespace {

using Panel = TextFontSetView;

class RecordingReceiver : public NSObject, public TextFontSetViewDelegate {
public:
    void textFontSetViewSetText(TextFontSetView*, NSAttributedString* text) override {
        auto copy = fnd::make<NSAttributedString>();
        copy->initWithString("");
        if (text) copy->appendAttributedString(*text);
        texts.push_back(copy);
    }
    std::vector<fnd::Ref<NSAttributedString>> texts;
};

UIFont* FontOf(const NSAttributedString* text) {
    const NSAttributes a = text->attributesAtIndexEffectiveRange(0, nullptr);
    const auto f = a.find(NSFontAttributeName);
    return f == a.end() ? nullptr : dynamic_cast<UIFont*>(f->second.toObject().get());
}

bool Underlined(const NSAttributedString* text) {
    const NSAttributes a = text->attributesAtIndexEffectiveRange(0, nullptr);
    const auto u = a.find(NSUnderlineStyleAttributeName);
    return u != a.end() && u->second.toInt() == NSUnderlineStyleSingle;
}

CGPoint Middle(CGRect r) { return CGPointMake(CGRectGetMidX(r), CGRectGetMidY(r)); }

class TextFontSetViewTest : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        TopView::setSuperView(window());
    }
    void TearDown() override {
        setInputLanguage("");
        TopView::setSuperView(nullptr);
        UITestCase::TearDown();
    }
    fnd::Ref<Panel> ShownPanel() {
        auto panel = fnd::make<Panel>();
        panel->initWithFrame(CGRectZero);
        panel->setDelegate(receiver.get());
        panel->showFontSetView();
        runUntilIdle();
        return panel;
    }
    void Press(Panel* panel, size_t item) {
        tap(panel->popView()->items()[item].get());
        runUntilIdle();
    }
    // Opens the list of a drop button and taps the row with `text`.
    void Choose(Panel* panel, int dropTag, const std::string& text) {
        tap(panel->controlWithTag(dropTag));
        runUntilIdle();
        UITableView* list =
            dropTag == Panel::kSizeButton ? panel->fontsizeView() : panel->fontNameView();
        const auto& rows =
            dropTag == Panel::kSizeButton ? panel->fontSizeList() : panel->fontNameList();
        const auto at = std::find(rows.begin(), rows.end(), text);
        ASSERT_NE(at, rows.end()) << text;
        const NSIndexPath path = NSIndexPath::indexPathForRowInSection(at - rows.begin(), 0);
        list->scrollToRowAtIndexPathAtScrollPositionAnimated(path, UITableViewScrollPositionMiddle,
                                                             false);
        list->layoutIfNeeded();
        UITableViewCell* cell = list->cellForRowAtIndexPath(path);
        ASSERT_NE(cell, nullptr) << text;
        tap(cell);
        runUntilIdle();
    }
    // Rows of the picture holding blue ink, the picture drawn over white.
    static int BlueRows(const UIImage* image) {
        const CGSize size = image->size();
        auto out = canvas(size_t(size.width), size_t(size.height));
        UIGraphicsPushContext(out.get());
        gfx::drawAtPoint(image, CGPointZero);
        UIGraphicsPopContext();
        int rows = 0;
        for (int y = 0; y < int(size.height); ++y) {
            for (int x = 0; x < int(size.width); ++x) {
                const uint32_t p = pixel(out.get(), x, y);
                const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
                if (b > 150 && r < 110 && g < 110) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }
    std::string Title(Panel* panel) const { return panel->popView()->titleLabel()->text(); }

    fnd::Ref<RecordingReceiver> receiver = fnd::make<RecordingReceiver>();
};

TEST_F(TextFontSetViewTest, BodyHoldsItsControlsAndStartsWithTheDefaults) {
    struct Case {
        UIUserInterfaceIdiom idiom;
        CGFloat boxTop, boxHeight, gap, bars;
    };
    for (const Case& k : {Case{UIUserInterfaceIdiomPad, 10, 40, 10, 100},
                          Case{UIUserInterfaceIdiomPhone, 5, 30, 0, 80}}) {
        SCOPED_TRACE(k.boxTop);
        wbtest::ScopedIdiom idiom(k.idiom);
        auto panel = fnd::make<Panel>();
        panel->initWithFrame(CGRectZero);
        UIView* body = panel->contentView();
        EXPECT_EQ(body->tag(), Panel::kBody);
        UIButton* font = panel->controlWithTag(Panel::kFontButton);
        UIButton* size = panel->controlWithTag(Panel::kSizeButton);
        UIButton* underline = panel->controlWithTag(Panel::kUnderlineBox);
        ASSERT_TRUE(font && size && underline);
        EXPECT_EQ(font->titleForState(UIControlStateNormal), "DejaVuSans");
        EXPECT_EQ(size->titleForState(UIControlStateNormal), "16");
        // Left to right, the gap apart: font, size, bold, italic, underline.
        CGFloat x = 0;
        for (int tag : {105, 104, 106, 107, 108}) {
            UIButton* b = panel->controlWithTag(tag);
            ASSERT_NE(b, nullptr) << tag;
            EXPECT_EQ(b->frame().origin.x, x) << tag;
            x = CGRectGetMaxX(b->frame()) + k.gap;
        }
        // The row's 10-point margins on both sides; the body popup adds its two bars.
        EXPECT_EQ(body->frame().size.width, std::trunc(CGRectGetMaxX(underline->frame()) + 20));
        EXPECT_EQ(body->frame().size.height, font->frame().size.height + 70);
        EXPECT_EQ(panel->popView()->frame().size.height, body->frame().size.height + k.bars);
        body->layoutIfNeeded();
        EXPECT_EQ(panel->textView()->frame(),
                  CGRectMake(10, k.boxTop, body->frame().size.width - 20, k.boxHeight));
        EXPECT_TRUE(panel->fontsizeView()->isHidden());
        EXPECT_TRUE(panel->fontNameView()->isHidden());
    }
    auto panel = fnd::make<Panel>();
    panel->initWithFrame(CGRectZero);
    EXPECT_EQ(panel->fontSizeList(), (std::vector<std::string>{"12", "16", "20", "24", "30"}));
    std::vector<std::string> names;
    for (const std::string& family : UIFont::familyNames()) {
        for (const std::string& name : UIFont::fontNamesForFamilyName(family))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(panel->fontNameList(), names);
    EXPECT_EQ(panel->fontsizeView()->indexPathForSelectedRow()->row(), 1);
    const NSInteger system = std::find(names.begin(), names.end(), "DejaVuSans") - names.begin();
    EXPECT_EQ(panel->fontNameView()->indexPathForSelectedRow()->row(), system);
    EXPECT_EQ(panel->textView()->text(), "");
    EXPECT_EQ(panel->style().fontSize, 16);
    EXPECT_FALSE(panel->style().bold || panel->style().italic || panel->style().underline);
}

TEST_F(TextFontSetViewTest, OkHandsOverTheFormattedTextThatTheCanvasRenders) {
    auto panel = ShownPanel();
    ASSERT_TRUE(panel->isShown());
    panel->setFontColor(UIColor::blueColor());
    Choose(panel.get(), Panel::kSizeButton, "30");
    Choose(panel.get(), Panel::kFontButton, "DejaVuSerif");
    for (int box : {Panel::kBoldBox, Panel::kItalicBox, Panel::kUnderlineBox})
        tap(panel->controlWithTag(box));
    typeText("Big");
    Press(panel.get(), 1);
    ASSERT_EQ(receiver->texts.size(), 1u);
    const NSAttributedString* big = receiver->texts[0].get();
    EXPECT_EQ(big->string(), "Big");
    UIFont* font = FontOf(big);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->familyName(), "DejaVu Serif");
    EXPECT_EQ(font->pointSize(), 30);
    EXPECT_EQ(font->traits(), unsigned(UIFontDescriptorTraitBold | UIFontDescriptorTraitItalic));
    EXPECT_TRUE(Underlined(big));
    EXPECT_FALSE(panel->isShown());
    EXPECT_EQ(panel->textView()->text(), "");

    // Back to 12 points, no traits: the canvas's text image shows far shorter ink.
    panel->showFontSetView();
    runUntilIdle();
    Choose(panel.get(), Panel::kSizeButton, "12");
    for (int box : {Panel::kBoldBox, Panel::kItalicBox, Panel::kUnderlineBox})
        tap(panel->controlWithTag(box));
    typeText("Big");
    Press(panel.get(), 1);
    ASSERT_EQ(receiver->texts.size(), 2u);
    const NSAttributedString* small = receiver->texts[1].get();
    EXPECT_EQ(FontOf(small)->traits(), 0u);
    EXPECT_EQ(FontOf(small)->pointSize(), 12);
    EXPECT_FALSE(Underlined(small));
    const CGRect box = CGRectMake(0, 0, 200, 80);
    const int bigRows = BlueRows(ShText::formTextImageInRect(big, box).get());
    const int smallRows = BlueRows(ShText::formTextImageInRect(small, box).get());
    EXPECT_GT(smallRows, 5);
    EXPECT_GT(bigRows, 2 * smallRows);
}

TEST_F(TextFontSetViewTest, StyleAddsTheChosenTraitsToTheNamedFace) {
    struct Case {
        const char* name;
        bool bold, italic;
        const char* family;  // none: no font results
        unsigned traits;
    };
    const Case cases[] = {
        {"DejaVuSans", false, false, "DejaVu Sans", 0},
        {"DejaVuSerif", true, true, "DejaVu Serif", 3},
        {"DejaVuSans-Bold", false, true, "DejaVu Sans", 3},  // the face's own trait stays
        {"DejaVuSansMono", false, true, "DejaVu Sans Mono", 1},
        {"NoSuchFace", true, false, nullptr, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TextFontStyle style;
        style.fontName = k.name;
        style.fontSize = 20;
        style.bold = k.bold;
        style.italic = k.italic;
        style.color = UIColor::greenColor();
        const fnd::Ref<NSAttributedString> text = style.attributedString("ab");
        UIFont* font = FontOf(text.get());
        const NSAttributes a = text->attributesAtIndexEffectiveRange(1, nullptr);
        EXPECT_TRUE(a.count(NSForegroundColorAttributeName));
        EXPECT_FALSE(Underlined(text.get()));
        if (!k.family) {
            EXPECT_EQ(font, nullptr);
            continue;
        }
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->familyName(), k.family);
        EXPECT_EQ(font->traits(), k.traits);
        EXPECT_EQ(font->pointSize(), 20);
    }
}

TEST_F(TextFontSetViewTest, CancelEmptiesTheBoxAndTheChoicesStay) {
    auto panel = ShownPanel();
    Choose(panel.get(), Panel::kSizeButton, "24");
    tap(panel->controlWithTag(Panel::kBoldBox));
    typeText("x");
    EXPECT_EQ(FontOf(panel->textView()->attributedText().get())->pointSize(), 24);
    Press(panel.get(), 0);
    EXPECT_TRUE(receiver->texts.empty());
    EXPECT_EQ(panel->textView()->text(), "");

    panel->showFontSetView();
    runUntilIdle();
    EXPECT_EQ(panel->controlWithTag(Panel::kSizeButton)->titleForState(UIControlStateNormal), "24");
    EXPECT_TRUE(panel->controlWithTag(Panel::kBoldBox)->isSelected());
    typeText("y");
    const fnd::Ref<NSAttributedString> typed = panel->textView()->attributedText();
    EXPECT_EQ(FontOf(typed.get())->pointSize(), 24);
    EXPECT_EQ(FontOf(typed.get())->traits(), unsigned(UIFontDescriptorTraitBold));

    // OK on an empty box still reports, with an empty text.
    panel->resetFontSetView();
    Press(panel.get(), 1);
    ASSERT_EQ(receiver->texts.size(), 1u);
    EXPECT_EQ(receiver->texts[0]->length(), 0u);

    // A touch outside closes the panel and keeps the text for the next showing.
    panel->showFontSetView();
    runUntilIdle();
    typeText("kept");
    tapAt({5, 700});
    runUntilIdle();
    EXPECT_FALSE(panel->isShown());
    EXPECT_EQ(panel->textView()->text(), "kept");
}

TEST_F(TextFontSetViewTest, TextStopsAt1024UnitsWithWholeCodePoints) {
    auto panel = ShownPanel();
    paste(std::string(1500, 'a'));
    EXPECT_EQ(panel->textView()->text(), std::string(1024, 'a'));
    EXPECT_EQ(Title(panel.get()), "Text - 1024 / 1024");
    typeText("b");
    EXPECT_EQ(panel->textView()->text(), std::string(1024, 'a'));

    // A pair of surrogates that would pass the limit goes whole.
    panel->setText(std::string(1022, 'a'));
    typeText("\xF0\x9F\x98\x80\xF0\x9F\x98\x80");  // two faces, two units each
    EXPECT_EQ(panel->textView()->text(), std::string(1022, 'a') + "\xF0\x9F\x98\x80");
    EXPECT_EQ(fnd::utf16Length(panel->textView()->text()), 1024u);
    panel->setText(std::string(1023, 'a'));
    paste("\xF0\x9F\x98\x80");
    EXPECT_EQ(panel->textView()->text(), std::string(1023, 'a'));
}

TEST_F(TextFontSetViewTest, CompositionStaysWholeUntilItIsCommitted) {
    setInputLanguage("zh-Hans");
    auto panel = ShownPanel();
    panel->setText(std::string(1020, 'a'));
    compose("zhongwen");
    EXPECT_EQ(panel->textView()->text(), std::string(1020, 'a') + "zhongwen");
    EXPECT_TRUE(panel->textView()->markedTextRange().has_value());
    EXPECT_EQ(Title(panel.get()), "Text - 1028 / 1024");
    commitComposition("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE5\x85\xB8\xE5\x86\x8C");  // 5 CJK
    EXPECT_EQ(panel->textView()->text(),
              std::string(1020, 'a') + "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE5\x85\xB8");
    EXPECT_EQ(Title(panel.get()), "Text - 1024 / 1024");
    // The committed text carries the panel's font like the rest.
    EXPECT_EQ(FontOf(panel->textView()->attributedText().get())->pointSize(), 16);
}

TEST_F(TextFontSetViewTest, ListsOpenOverThePanelAndCloseOnAChoiceOrATouch) {
    auto panel = ShownPanel();
    UIButton* size = panel->controlWithTag(Panel::kSizeButton);
    tap(size);
    runUntilIdle();
    ASSERT_EQ(panel->fontsizeView()->superview(), panel->listOverlay());
    EXPECT_FALSE(panel->fontsizeView()->isHidden());
    EXPECT_EQ(panel->fontsizeView()->frame().size, CGSizeMake(200, 200));
    EXPECT_TRUE(panel->fontNameView()->isHidden());
    // The list sits where the lifted panel's overlay moves it.
    const CGRect overlay = panel->listOverlay()->bounds();
    EXPECT_EQ(CGRectGetMidY(panel->fontsizeView()->frame()),
              overlay.size.height / 2 + panel->popupOffset().y);
    tapAt({5, 700});  // outside the list
    runUntilIdle();
    EXPECT_EQ(panel->listOverlay()->superview(), nullptr);
    EXPECT_TRUE(panel->fontsizeView()->isHidden());
    EXPECT_EQ(size->titleForState(UIControlStateNormal), "16");

    Choose(panel.get(), Panel::kFontButton, "DejaVuSansMono-Bold");
    EXPECT_EQ(panel->controlWithTag(Panel::kFontButton)->titleForState(UIControlStateNormal),
              "DejaVuSansMono-Bold");
    EXPECT_EQ(panel->style().fontName, "DejaVuSansMono-Bold");
    EXPECT_TRUE(panel->fontNameView()->isHidden());
    EXPECT_EQ(panel->listOverlay()->superview(), nullptr);
    // The widest name fits its button.
    UIButton* font = panel->controlWithTag(Panel::kFontButton);
    font->layoutIfNeeded();
    EXPECT_GE(font->titleLabel()->frame().size.width,
              gfx::sizeWithFont("DejaVuSansMono-Bold", font->titleLabel()->font()).width);

    // A finger lifted outside a drop button hides the size list only; a touch on the body
    // hides both.
    touches().down(1, Middle(frameInWindow(size))).run();
    panel->fontsizeView()->setHidden(false);
    panel->fontNameView()->setHidden(false);
    touches().move(1, {5, 5}).up(1).run();
    EXPECT_TRUE(panel->fontsizeView()->isHidden());
    EXPECT_FALSE(panel->fontNameView()->isHidden());
    tap(panel->controlWithTag(Panel::kItalicBox));
    EXPECT_TRUE(panel->fontNameView()->isHidden());
    EXPECT_TRUE(panel->style().italic);
}

// The font list is as wide as its longest name, inside the window: every name shows whole.
TEST_F(TextFontSetViewTest, TheFontListShowsEveryNameWhole) {
    auto panel = ShownPanel();
    tap(panel->controlWithTag(Panel::kFontButton));
    runUntilIdle();
    UITableView* list = panel->fontNameView();
    ASSERT_FALSE(list->isHidden());
    EXPECT_TRUE(CGRectContainsRect(window()->bounds(), frameInWindow(list)));
    ASSERT_FALSE(panel->fontNameList().empty());
    for (size_t row = 0; row < panel->fontNameList().size(); ++row) {
        const NSIndexPath path = NSIndexPath::indexPathForRowInSection(NSInteger(row), 0);
        list->scrollToRowAtIndexPathAtScrollPositionAnimated(path, UITableViewScrollPositionMiddle,
                                                             false);
        list->layoutIfNeeded();
        UITableViewCell* cell = list->cellForRowAtIndexPath(path);
        ASSERT_NE(cell, nullptr) << row;
        cell->layoutIfNeeded();
        const UILabel* name = cell->textLabel();
        ASSERT_EQ(name->text(), panel->fontNameList()[row]);
        // Measured to the fraction, fitted to the whole point.
        EXPECT_GE(name->frame().size.width + 1, name->sizeThatFits({0, 0}).width) << name->text();
    }
}

// An on-screen keyboard lifts the panel just clear of the box (never more than the platform's
// 180 or 120 points); with a desktop's keys it stays where it is.
TEST_F(TextFontSetViewTest, PanelIsLiftedOnlyAsFarAsAKeyboardCoversTheBox) {
    struct Case {
        UIUserInterfaceIdiom idiom;
        bool keyboard;
        CGFloat most;
        int height;
    };
    for (const Case& k : {Case{UIUserInterfaceIdiomPad, true, 180, 352},
                          Case{UIUserInterfaceIdiomPhone, true, 120, 216},
                          Case{UIUserInterfaceIdiomPad, false, 0, 0}}) {
        SCOPED_TRACE(std::string(k.idiom == UIUserInterfaceIdiomPad ? "pad" : "phone") +
                     (k.keyboard ? " with a keyboard" : " with a desktop's keys"));
        wbtest::ScopedIdiom idiom(k.idiom);
        uik::setSimulatedKeyboard(k.keyboard);
        uik::KeyboardManager::sharedManager().reset();
        auto panel = ShownPanel();
        UIView* overlay = panel->popView()->superview();
        ASSERT_NE(overlay, nullptr);
        const CGFloat lift = -panel->popupOffset().y;
        EXPECT_GE(lift, 0);
        EXPECT_LE(lift, k.most);
        EXPECT_EQ(panel->popView()->center().y, overlay->bounds().size.height / 2 - lift);
        if (k.keyboard && lift < k.most) {
            const CGRect box =
                panel->textView()->convertRectToView(panel->textView()->bounds(), nullptr);
            EXPECT_LE(CGRectGetMaxY(box),
                      CGRectGetMinY(uik::KeyboardManager::sharedManager().keyboardFrame()))
                << "the box stands clear of the keyboard";
        }
        EXPECT_EQ(panel->keyboardHeight(), k.height);

        panel->textView()->resignFirstResponder();
        runUntilIdle();
        EXPECT_EQ(panel->popupOffset(), CGPointZero);
        EXPECT_EQ(panel->popView()->center().y, overlay->bounds().size.height / 2);
        EXPECT_EQ(panel->keyboardHeight(), 0);
        if (k.idiom == UIUserInterfaceIdiomPhone) {
            // With the keyboard down the lists may take the screen's height.
            const CGSize screen = UIScreen::mainScreen()->bounds().size;
            EXPECT_EQ(panel->fontNameView()->frame(),
                      CGRectMake((screen.width - 200) / 2, 20, 200, screen.height - 20));
        }
        Press(panel.get(), 0);
    }
    uik::setSimulatedKeyboard(true);
}

TEST_F(TextFontSetViewTest, Snapshot) {
    auto panel = ShownPanel();
    panel->setFontColor(UIColor::blueColor());
    tap(panel->controlWithTag(Panel::kBoldBox));
    typeText("Whiteboard");
    panel->textView()->resignFirstResponder();
    runUntilIdle();
    expectSnapshot("whiteboard-text-panel", panel->popView());
    tap(panel->controlWithTag(Panel::kSizeButton));
    runUntilIdle();
    expectSnapshot("whiteboard-text-panel-sizes");
}

// The canvas's own panel: opened by a new text shape in the canvas's colour, its text put on
// the shape, and opened again with that text by a tap on the shape.
class CanvasTextPanelTest : public wbtest::CanvasTest {};

TEST_F(CanvasTextPanelTest, TheCanvasOpensThePanelAndTakesItsText) {
    auto canvas = MakeCanvas({600, 480});
    canvas->setDrawType(3);
    touches().down(1, {200, 100}).move(1, {250, 200}).up(1).run();
    Panel* panel = canvas->fontSetView();
    ASSERT_TRUE(panel->isShown());
    EXPECT_TRUE(panel->textView()->isFirstResponder());
    EXPECT_TRUE(WBColorSelectView::isTheSameColorWidthSecondColor(panel->style().color.get(),
                                                                  UIColor::redColor().get()));
    typeText("Hi");
    tap(panel->popView()->items()[1].get());
    runUntilIdle();
    EXPECT_FALSE(panel->isShown());
    const auto* text = dynamic_cast<const ShText*>(canvas->currentShape());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "Hi");

    const CGRect box = text->getTextRect();
    const CGPoint inside = CGPointMake(box.origin.x + 20, box.origin.y + 20);
    touches().down(1, inside).up(1).run();
    ASSERT_TRUE(panel->isShown());
    EXPECT_EQ(panel->textView()->text(), "Hi");
    tap(panel->popView()->items()[0].get());
}

}  // namespace

// The canvas as the console lays it out: under the header, right of the function menu and above
// the whiteboard's tool bar, following the window's size.
class CanvasTextPanelPlaceTest : public wbtest::CanvasTest {
protected:
    static constexpr CGFloat kHeader = 70, kMenu = 130, kToolBar = 64;
    static constexpr CGFloat kInset = 30;  // from the board's corner to the tap

    fnd::Ref<SbCanvas> Board(CGSize window) {
        resizeWindow(window);
        auto canvas = MakeCanvas({window.width - kMenu, window.height - kHeader - kToolBar});
        canvas->setFrame(
            CGRectMake(kMenu, kHeader, window.width - kMenu, window.height - kHeader - kToolBar));
        canvas->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                    UIViewAutoresizingFlexibleHeight);
        canvas->setCanShareAndCanStertch(true, false);  // no stretch handle takes a tap
        canvas->stretchCanvas(CGRectMake(0, 0, wbcanvas::kMaxWidth, wbcanvas::kMaxHeight));
        canvas->setDrawType(3);
        runUntilIdle();
        return canvas;
    }
    // The part of the board the page shows in, where the text tool answers a tap.
    static CGRect Page(const SbCanvas* canvas) {
        const wbcanvas::PageSize page = canvas->pageSize();
        return CGRectIntersection(
            canvas->bounds(), canvas->adjustUpdateRect(CGRectMake(0, 0, page.width, page.height)));
    }
    static CGRect InWindow(const UIView* v) { return v->convertRectToView(v->bounds(), nullptr); }
    // A tap at `p` of the canvas opens the panel for a new text.
    Panel* TapText(SbCanvas* canvas, CGPoint p) {
        touches().down(1, canvas->convertPointToView(p, nullptr)).up(1).run();
        runUntilIdle();
        return canvas->fontSetView();
    }
    void ExpectInside(SbCanvas* canvas, const UIView* v) {
        const CGRect board = InWindow(canvas), shown = InWindow(v);
        EXPECT_TRUE(CGRectContainsRect(board, shown))
            << "at " << shown.origin.x << "," << shown.origin.y << " " << shown.size.width << "x"
            << shown.size.height << ", the board " << board.origin.x << "," << board.origin.y << " "
            << board.size.width << "x" << board.size.height;
    }
};

TEST_F(CanvasTextPanelPlaceTest, ThePanelOpensInsideTheBoardNearTheTap) {
    enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };
    for (const CGSize window : {CGSizeMake(1024, 640), CGSizeMake(1920, 1017)}) {
        for (const Corner corner : {kTopLeft, kTopRight, kBottomLeft, kBottomRight}) {
            SCOPED_TRACE(std::to_string(int(window.width)) + " corner " + std::to_string(corner));
            auto canvas = Board(window);
            const CGSize board = canvas->bounds().size;
            const CGRect page = Page(canvas.get());
            const bool right = corner == kTopRight || corner == kBottomRight;
            const bool bottom = corner == kBottomLeft || corner == kBottomRight;
            const CGPoint at =
                CGPointMake(right ? CGRectGetMaxX(page) - kInset : page.origin.x + kInset,
                            bottom ? CGRectGetMaxY(page) - kInset : page.origin.y + kInset);
            Panel* panel = TapText(canvas.get(), at);
            ASSERT_TRUE(panel->isShown());
            ExpectInside(canvas.get(), panel->popView());
            // Pushed in from the side of the corner no further than the margin.
            const CGRect shown =
                panel->popView()->convertRectToView(panel->popView()->bounds(), canvas.get());
            if (right)
                EXPECT_EQ(CGRectGetMaxX(shown), board.width - TopView::kMargin);
            else
                EXPECT_EQ(shown.origin.x, TopView::kMargin);
            tap(panel->controlWithTag(Panel::kFontButton));
            runUntilIdle();
            ExpectInside(canvas.get(), panel->fontNameView());
            tapAt({5, 5});  // closes the list
            runUntilIdle();
            tap(panel->popView()->items()[0].get());
            runUntilIdle();
            canvas->removeFromSuperview();
        }
    }
}

// Where it fits, the panel is centred on the tap, lifted above the keyboard as without a board.
TEST_F(CanvasTextPanelPlaceTest, ThePanelIsCentredOnATapWhereItFits) {
    auto canvas = Board({1920, 1017});
    const CGPoint at = CGPointMake(canvas->bounds().size.width / 2, 600);
    Panel* panel = TapText(canvas.get(), at);
    ASSERT_TRUE(panel->isShown());
    const CGRect shown =
        panel->popView()->convertRectToView(panel->popView()->bounds(), canvas.get());
    EXPECT_EQ(CGRectGetMidX(shown), at.x);
    EXPECT_EQ(CGRectGetMidY(shown), at.y + panel->popupOffset().y);
    tap(panel->popView()->items()[0].get());
}

// The console resigns a text input on a touch outside it. A press on OK while a co-drawing
// student's stroke arrives lands on OK: the panel does not move under the finger as the box
// loses the focus.
TEST_F(CanvasTextPanelPlaceTest, OkTakesAPressWhileACoDrawnStrokeArrives) {
    auto& keyboard = uik::KeyboardManager::sharedManager();
    keyboard.setShouldResignOnTouchOutside(true);
    auto canvas = Board({1920, 1017});
    const CGRect page = Page(canvas.get());
    Panel* panel = TapText(canvas.get(), {CGRectGetMidX(page), page.origin.y + 250});
    ASSERT_TRUE(panel->isShown());
    ASSERT_TRUE(panel->textView()->isFirstResponder());
    typeText("Hi");
    runUntilIdle();
    const CGRect ok = InWindow(panel->popView()->items()[1].get());
    touches().down(1, {CGRectGetMidX(ok), CGRectGetMidY(ok)}).run();
    EXPECT_FALSE(panel->textView()->isFirstResponder()) << "the touch outside took the focus";
    wbsession::Drawer student(wbsession::kStudentA);
    Feed(canvas.get(), wbtest::Rectangle(student, {1, 0}, {{100, 100}, {150, 140}, {200, 180}}));
    runUntilIdle();
    EXPECT_EQ(InWindow(panel->popView()->items()[1].get()), ok) << "OK moved under the finger";
    touches().up(1).run();
    runUntilIdle();
    keyboard.setShouldResignOnTouchOutside(false);
    EXPECT_FALSE(panel->isShown()) << "OK never took the press";
    const auto* text = dynamic_cast<const ShText*>(canvas->currentShape());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "Hi");
}

// Opened near the large board's far corner, the panel keeps inside the board as the window
// shrinks to the smallest size and grows again.
TEST_F(CanvasTextPanelPlaceTest, ThePanelStaysInsideTheBoardThroughAResize) {
    auto canvas = Board({1920, 1017});
    const CGRect page = Page(canvas.get());
    Panel* panel =
        TapText(canvas.get(), {CGRectGetMaxX(page) - kInset, CGRectGetMaxY(page) - kInset});
    ASSERT_TRUE(panel->isShown());
    const CGSize asked = panel->popView()->frame().size;
    for (const CGSize window :
         {CGSizeMake(1366, 705), CGSizeMake(1024, 640), CGSizeMake(1920, 1017)}) {
        SCOPED_TRACE(window.width);
        resizeWindow(window);
        runUntilIdle();
        ASSERT_EQ(canvas->frame().size.height, window.height - kHeader - kToolBar);
        ASSERT_TRUE(panel->isShown());
        ExpectInside(canvas.get(), panel->popView());
        EXPECT_EQ(panel->popView()->frame().size, asked);
    }
    tap(panel->popView()->items()[0].get());
}
