// OptionPageViewController: what every options page shares. The page keeps its rows as
// sections of OptionCellItem and draws them with OptionTableViewCell from the reusable cell
// "Cell"; on load it titles itself, builds its rows and fills them from its properties. Every
// tap first deselects the row; the page's own rules follow. Its switch rows share one
// callback that reaches switchChange. Pages never touch the preferences model: the options
// frame copies their properties in and out. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Platform/UIKit/Controllers/UITableViewController.h"
#include "View/Options/OptionCellItem.h"

class OptionPageViewController : public UITableViewController {
public:
    static constexpr const char* kCellIdentifier = "Cell";
    using Sections = std::vector<std::vector<fnd::Ref<OptionCellItem>>>;

    // Made with initWithStyle(UITableViewStyleGrouped).
    explicit OptionPageViewController(std::string titleKey);

    void viewDidLoad() override;
    // Builds the rows (on load).
    virtual void addCellItems() = 0;
    // Shows the page's properties in its rows.
    virtual void initialize() = 0;
    // A switch row changed: the page stores its state.
    virtual void switchChange(OptionCellItem*) {}

    const Sections& cellItems() const { return m_cellItems; }
    // A number as typed into an editor: optional sign, then leading digits; beyond the 32-bit
    // range it stops at the nearest end; no digits give 0.
    static int32_t intValue(const std::string& text);
    // The text of a choice, "" for an index outside the choices.
    static std::string textAt(const std::vector<std::string>& texts, int32_t index);
    // nullptr outside the rows.
    OptionCellItem* itemAt(NSInteger section, NSInteger row) const;

    std::optional<NSInteger> numberOfSectionsInTableView(UITableView*) override;
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger section) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table,
                                                             NSIndexPath path) override;
    void tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath path) final;
    // An editor opened from a row is titled with that row's title; pages that prepare their
    // editors call this first.
    void prepareForSegueSender(UIStoryboardSegue* segue, NSObject* sender) override;
    // The unit a format of the string table writes after its number ("%d kbit/s": "kbit/s").
    static std::string unitOf(const std::string& formatKey);

protected:
    // The page's rule for a tap, after the row was deselected.
    virtual void didTapRow(NSIndexPath) {}
    // A row of that kind titled by the text of the key.
    static fnd::Ref<OptionCellItem> makeItem(const std::string& titleKey, int32_t kind,
                                             bool showDetail = false);
    // A switch row whose changes reach switchChange.
    fnd::Ref<OptionCellItem> makeSwitchItem(const std::string& titleKey);
    // A check-mark pair standing for one boolean: marks `chosen` of the two rows of the
    // section and unmarks the other, then reloads the table.
    void markPair(NSInteger section, NSInteger chosen);
    // The rows of the section show the boolean: row 0 marked when on, row 1 when off.
    void showPair(NSInteger section, bool on);
    void reloadIfLoaded();

    Sections m_cellItems;

private:
    std::string m_titleKey;
    std::string m_tappedTitle;  // the row last tapped
};
