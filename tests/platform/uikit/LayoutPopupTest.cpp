// A popup in the manner of the console's popup base, laid out only by its own visual-format
// strings: a title bar (label over a 2-pt line), a button bar of equal-width buttons with
// 1-pt gaps and a 1-pt line above them, and a content area between that reaches the bottom
// edge when there are no buttons. Shown centred in a 1024×748 layer at y 20.
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

using uik::test::UITestCase;

constexpr int kBarHeight = 50;  // title and button bars on a tablet

fnd::Ref<UIView> plainView() {
    auto v = fnd::make<UIView>();
    v->initWithFrame(CGRectZero);
    return v;
}

class Popup : public UIView {
public:
    fnd::Ref<UIView> titleView = plainView(), itemsView = plainView(), contentView = plainView();
    fnd::Ref<UILabel> titleLabel = fnd::make<UILabel>();
    fnd::Ref<UIView> lineView = plainView();
    std::vector<fnd::Ref<UIButton>> items;

    UIView* initWithFrame(CGRect frame) override {
        UIView::initWithFrame(frame);
        setBackgroundColor(UIColor::whiteColor());
        itemsView->setBackgroundColor(UIColor::grayColor());
        buildTitle();
        addSubview(titleView.get());
        addSubview(itemsView.get());
        addSubview(contentView.get());
        for (UIView* v : {titleView.get(), itemsView.get(), contentView.get()})
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
        add(fnd::stringWithFormat("V:|-0-[titleView(==%d)]", kBarHeight));
        add("H:|-0-[titleView]-0-|");
        add(fnd::stringWithFormat("V:[itemsView(==%d)]-0-|", kBarHeight));
        add("H:|-0-[itemsView]-0-|");
        add("H:|-0-[contentView]-0-|");
        setViewConstraints();
        return this;
    }

    void setItems(const std::vector<std::string>& titles) {
        const bool wasEmpty = items.empty();
        for (auto& b : items) b->removeFromSuperview();
        items.clear();
        for (size_t i = 0; i < titles.size(); ++i) {
            auto b = UIButton::buttonWithType(UIButtonTypeCustom);
            b->setTag(static_cast<NSInteger>(i));
            b->setTitleForState(titles[i], UIControlStateNormal);
            b->setBackgroundColor(UIColor::whiteColor());
            b->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
            b->setTranslatesAutoresizingMaskIntoConstraints(false);
            items.push_back(b);
            itemsView->addSubview(b.get());
        }
        setItemsConstraints();
        if (wasEmpty != titles.empty()) setViewConstraints();
    }

private:
    void add(const std::string& format, UIView* host = nullptr) {
        host = host ? host : this;
        host->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, {}, UIK_VIEWS(titleView, itemsView, contentView, titleLabel, lineView)));
    }

    void buildTitle() {
        titleLabel->initWithFrame(CGRectZero);
        titleLabel->setFont(UIFont::boldSystemFontOfSize(24));
        titleLabel->setTextColor(
            UIColor::colorWithRedGreenBlueAlpha(0, 163 / 255.0, 232 / 255.0, 1));
        lineView->setBackgroundColor(titleLabel->textColor());
        titleView->addSubview(titleLabel.get());
        titleView->addSubview(lineView.get());
        titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
        lineView->setTranslatesAutoresizingMaskIntoConstraints(false);
        add("H:|-10-[titleLabel]-0-|", titleView.get());
        add("H:|-0-[lineView]-0-|", titleView.get());
        add("V:|-0-[titleLabel]-0-[lineView(==2)]-0-|", titleView.get());
    }

    void setViewConstraints() {
        const int bottom = items.empty() ? 0 : kBarHeight;
        removeConstraints(m_contentConstraints);
        m_contentConstraints = NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            fnd::stringWithFormat("V:|-%d-[contentView]-%d-|", kBarHeight, bottom), 0, {},
            UIK_VIEWS(contentView));
        addConstraints(m_contentConstraints);
    }

    void setItemsConstraints() {
        itemsView->removeConstraints(itemsView->constraints());
        for (size_t i = 0; i < items.size(); ++i) {
            UIView* item = items[i].get();
            auto constrain = [&](const std::string& f, uik::ViewsDictionary views) {
                itemsView->addConstraints(
                    NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(f, 0, {},
                                                                                       views));
            };
            if (i == 0) {
                constrain("H:|-0-[item]", UIK_VIEWS(item));
            } else {
                UIView* lastItem = items[i - 1].get();
                constrain("H:[lastItem]-1-[item(==lastItem)]", UIK_VIEWS(lastItem, item));
            }
            if (i + 1 < items.size()) {
                UIView* nextItem = items[i + 1].get();
                constrain("H:[item]-1-[nextItem(==item)]", UIK_VIEWS(item, nextItem));
            } else {
                constrain("H:[item]-0-|", UIK_VIEWS(item));
            }
            constrain("V:|-1-[item]-0-|", UIK_VIEWS(item));
        }
    }

    std::vector<fnd::Ref<NSLayoutConstraint>> m_contentConstraints;
};

class LayoutPopupTest : public UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        layer = plainView();
        layer->setFrame(CGRectMake(0, 20, 1024, 748));
        layer->setBackgroundColor(
            UIColor::colorWithRedGreenBlueAlpha(30 / 255.0, 30 / 255.0, 30 / 255.0, 0.7));
        window()->addSubview(layer.get());
        popup = fnd::make<Popup>();
        popup->initWithFrame(CGRectMake(0, 0, 300, 200));
        layer->addSubview(popup.get());
        popup->setCenter({512, 374});
        runUntilIdle();
    }
    void TearDown() override {
        layer = nullptr;
        popup = nullptr;
        UITestCase::TearDown();
    }
    CGFloat contentBottom() { return CGRectGetMaxY(popup->contentView->frame()); }

    fnd::Ref<UIView> layer;
    fnd::Ref<Popup> popup;
};

TEST_F(LayoutPopupTest, TitleBarContentAndButtonBarFillThePopup) {
    EXPECT_EQ(frameInWindow(popup.get()), CGRectMake(362, 294, 300, 200));
    EXPECT_EQ(popup->titleView->frame(), CGRectMake(0, 0, 300, kBarHeight));
    EXPECT_EQ(popup->titleLabel->frame(), CGRectMake(10, 0, 290, 48));
    EXPECT_EQ(popup->lineView->frame(), CGRectMake(0, 48, 300, 2));
    EXPECT_EQ(popup->itemsView->frame(), CGRectMake(0, 150, 300, kBarHeight));
    EXPECT_EQ(popup->contentView->frame(), CGRectMake(0, 50, 300, 150));  // no buttons
}

TEST_F(LayoutPopupTest, ContentAreaMakesRoomForTheBarOnlyWhileThereAreButtons) {
    EXPECT_EQ(contentBottom(), 200);
    popup->setItems({"btn_no", "btn_yes"});
    runUntilIdle();
    EXPECT_EQ(contentBottom(), 200 - kBarHeight);
    popup->setItems({"a", "b"});  // still buttons: unchanged
    runUntilIdle();
    EXPECT_EQ(contentBottom(), 200 - kBarHeight);
    popup->setItems({});
    runUntilIdle();
    EXPECT_EQ(contentBottom(), 200);
}

TEST_F(LayoutPopupTest, ThreeButtonsShareTheBarWithOnePointGaps) {
    popup->setItems({"a", "b", "c"});
    runUntilIdle();
    const double w = (300 - 2) / 3.0;
    for (size_t i = 0; i < 3; ++i) {
        const CGRect f = popup->items[i]->frame();
        EXPECT_DOUBLE_EQ(f.origin.x, i * (w + 1)) << i;
        EXPECT_DOUBLE_EQ(f.size.width, w) << i;
        EXPECT_EQ(f.origin.y, 1) << "a 1-pt grey line above the buttons";
        EXPECT_EQ(f.size.height, kBarHeight - 1);
        EXPECT_EQ(popup->items[i]->tag(), static_cast<NSInteger>(i));
    }
    EXPECT_DOUBLE_EQ(frameInWindow(popup->items[1].get()).origin.x, 362 + w + 1);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(popup->items[2]->frame()), 300);
    snapshot("layout-popup-three-buttons", popup.get());
}

TEST_F(LayoutPopupTest, ResizedPopupRelaysItsBars) {
    popup->setItems({"a", "b"});
    runUntilIdle();
    popup->setFrame(CGRectMake(0, 0, 401, 300));
    runUntilIdle();
    EXPECT_EQ(popup->itemsView->frame(), CGRectMake(0, 250, 401, kBarHeight));
    EXPECT_EQ(popup->items[1]->frame(), CGRectMake(201, 1, 200, kBarHeight - 1));
    EXPECT_EQ(popup->titleLabel->frame(), CGRectMake(10, 0, 391, 48));
    EXPECT_EQ(popup->contentView->frame(), CGRectMake(0, 50, 401, 200));
}

}  // namespace
