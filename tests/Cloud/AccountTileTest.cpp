// The account manager's tile on the UI harness: a twelve-letter nickname of the widest letters
// shows whole, smaller, and a short one keeps the full size.
#include <string>

#include "Platform/Graphics/Font.h"
#include "View/Cloud/AccountInfoCollectionViewCell.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBAccountMgrMainView.h"
#include "tests/Cloud/CloudWidgetTestCase.h"

namespace {

class AccountTile : public CloudWidgetTestCase {
protected:
    fnd::Ref<AccountInfoCollectionViewCell> tile(const std::string& name) {
        auto cell = fnd::make<AccountInfoCollectionViewCell>();
        cell->initWithFrame({{20, 20}, SMBAccountMgrMainView::kTileSize});
        cell->setAccountPortraitNameUsedSize(
            CommonUtilsUI::getImgFromBundleWithName("user_portrait"), name, "4.88KB");
        m_root->view()->addSubview(cell.get());
        runUntilIdle();
        return cell;
    }
};

TEST_F(AccountTile, ATwelveLetterNicknameShowsWholeAndAShortOneAtFullSize) {
    const struct {
        const char* name;
        bool shrinks;
    } cases[] = {{"WWWWWWWWWWWW", true}, {"Bert", false}};
    for (const auto& c : cases) {
        auto cell = tile(c.name);
        UILabel* name = cell->nameLbl();
        const CGSize drawn = name->sizeThatFits(CGSizeZero);
        EXPECT_LE(drawn.width, name->bounds().size.width) << c.name << " is cut";
        const CGFloat full =
            gfx::sizeWithFont(
                c.name,
                UIFont::boldSystemFontOfSize(AccountInfoCollectionViewCell::kNameSize).get())
                .width;
        EXPECT_EQ(drawn.width < full - 1, c.shrinks) << c.name;
        cell->removeFromSuperview();
    }
    auto pair = fnd::make<UIView>();
    pair->initWithFrame({{0, 0}, {400, 200}});
    m_root->view()->addSubview(pair.get());
    for (const char* name : {"WWWWWWWWWWWW", "Bert"}) {
        auto cell = tile(name);
        cell->setFrame({{name[0] == 'B' ? 210.0 : 20.0, 20}, SMBAccountMgrMainView::kTileSize});
        pair->addSubview(cell.get());
    }
    runUntilIdle();
    expectSnapshot("cloud-account-tile-long-nickname", pair.get());
}

}  // namespace
