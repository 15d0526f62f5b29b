// The message panel's canned messages: read from the string table once, offered in a popover
// table, and put into the input when one is chosen.
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UIKit/Containers/UITableViewCell.h"
#include "View/Message/MessageView.h"

namespace {

constexpr const char* kCannedCellId = "defaultMessageCell";

bool isTablet() {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
}

}  // namespace

std::vector<std::string> MessageView::readCannedMessages() {
    std::vector<std::string> texts;
    for (int n = 1; n <= kMaxCannedMessages; ++n) {
        const std::string key = fnd::stringWithFormat("%@%d", "frm_message_teachinfo_", n);
        // A key without a text comes back as itself: the numbers end there.
        std::string text = oc::localizedText(key);
        if (text == key) break;
        texts.push_back(std::move(text));
    }
    return texts;
}

void MessageView::defaultMessage(NSObject* sender) {
    auto* button = dynamic_cast<UIView*>(sender);
    if (!button) return;
    if (isTablet()) {
        if (!m_defaultMessageCtl) {
            auto table = fnd::make<UITableViewController>();
            table->initWithStyle(UITableViewStylePlain);
            table->tableView()->setDataSource(this);
            table->tableView()->setDelegate(this);
            m_defaultMessageCtl = fnd::make<UIPopoverController>();
            m_defaultMessageCtl->initWithContentViewController(table.get());
            m_defaultMessageCtl->setPopoverContentSize(kTabletCannedSize);
        }
        if (m_defaultMessageCtl->isPopoverVisible()) return;
        const CGSize size = button->bounds().size;
        m_defaultMessageCtl->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
            CGRectMake(size.width * 0.5 - 10, size.height * 0.5 - 5, 2, 2), button,
            UIPopoverArrowDirectionDown, false);
        return;
    }
    auto table = fnd::make<UITableViewController>();
    table->initWithStyle(UITableViewStylePlain);
    table->tableView()->setDataSource(this);
    table->tableView()->setDelegate(this);
    table->setPreferredContentSize(kPhoneCannedSize);
    table->setModalPresentationStyle(UIModalPresentationPopover);
    UIPopoverPresentationController* popover = table->popoverPresentationController();
    popover->setSourceView(button);
    popover->setSourceRect(button->bounds());
    popover->setPermittedArrowDirections(UIPopoverArrowDirectionDown);
    popover->setDelegate(this);
    if (auto* console = m_delegate.get()) console->popDetailAction(table.get());
}

NSInteger MessageView::tableViewNumberOfRowsInSection(UITableView*, NSInteger) {
    return static_cast<NSInteger>(m_arrDefaultMessage.size());
}

fnd::Ref<UITableViewCell> MessageView::tableViewCellForRowAtIndexPath(UITableView* table,
                                                                      NSIndexPath path) {
    auto cell = table->dequeueReusableCellWithIdentifier(kCannedCellId);
    if (!cell) {
        cell = fnd::make<UITableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, kCannedCellId);
        auto selected = fnd::make<UIView>();
        selected->initWithFrame(cell->bounds());
        selected->setBackgroundColor(UIColor::cyanColor());
        cell->setSelectedBackgroundView(selected.get());
    }
    const auto row = static_cast<size_t>(path.row());
    cell->textLabel()->setText(row < m_arrDefaultMessage.size() ? m_arrDefaultMessage[row] : "");
    return cell;
}

void MessageView::tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath path) {
    if (!useCannedMessage(static_cast<size_t>(path.row()))) return;
    if (m_defaultMessageCtl) m_defaultMessageCtl->dismissPopoverAnimated(true);
    if (!isTablet()) {
        if (auto* console = m_delegate.get()) console->dismissDetailAction();
    }
}

void MessageView::singleChoicePopupViewClickedItemAtIndex(SingleChoicePopupView*, NSInteger index) {
    if (index >= 0) useCannedMessage(static_cast<size_t>(index));
}

bool MessageView::useCannedMessage(size_t index) {
    if (index >= m_arrDefaultMessage.size()) return false;
    m_inputView->setText(m_arrDefaultMessage[index]);
    m_sendButton->setEnabled(!m_inputView->text().empty());
    return true;
}
