// OptionNetworkPageViewController: the network options: the console's own address (that of
// the command channel's interface, recorded as bindInterface on every refresh), the network
// type, whose choice resets the rate, packet size and reliability to the type's presets, the
// maximum transmission rate (numeric editor) and the packet size and reliability (choice
// lists). A rate the file distribution could not run with is refused with a message in the
// editor. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "View/Classroom/Classroom.h"
#include "View/Options/OptionPageViewController.h"
#include "View/Options/SingleChoiceViewController.h"
#include "View/Options/TextEditViewController.h"

class OptionNetworkPageViewController : public OptionPageViewController,
                                        public SingleChoiceSelectedDelegate,
                                        public TextEditViewControllerDelegate {
public:
    static constexpr const char* kChooseSegue = "SegueNetworkViewToChooseView";
    static constexpr const char* kEditSegue = "SegueNetworkViewToEditView";
    // The presets of the two network types, and the packet size and reliability both share.
    static constexpr int32_t kFirstTypeRate = 4096, kSecondTypeRate = 20480;
    static constexpr int32_t kPresetPacketSize = 2, kPresetReliability = 1;
    enum Row : NSInteger {
        kAddressRow = 0,
        kTypeRow = 1,
        kRateRow = 2,
        kPacketSizeRow = 3,
        kReliabilityRow = 4
    };

    OptionNetworkPageViewController();

    // The facade whose command channel's address the page shows (none: unavailable).
    void setClassroom(Classroom* classroom) { m_classroom = classroom; }

    int32_t bindInterface() const { return m_bindInterface; }
    void setBindInterface(int32_t address) { m_bindInterface = address; }
    int32_t networkType() const { return m_networkType; }
    void setNetworkType(int32_t type) { m_networkType = type; }
    int32_t maxTransRate() const { return m_maxTransRate; }
    void setMaxTransRate(int32_t rate) { m_maxTransRate = rate; }
    int32_t maxPacketSize() const { return m_maxPacketSize; }
    void setMaxPacketSize(int32_t index) { m_maxPacketSize = index; }
    int32_t transReliability() const { return m_transReliability; }
    void setTransReliability(int32_t index) { m_transReliability = index; }

    // The address text; records the address in bindInterface when there is one.
    std::string getIPAddress();
    // The presets of the first type (true) or the other.
    void switchNetworkType(bool firstType);

    void addCellItems() override;
    void initialize() override;
    void prepareForSegueSender(UIStoryboardSegue* segue, NSObject* sender) override;
    void singleChoiceClickedItemAtIndex(SingleChoiceViewController* list, NSInteger index) override;
    void textFieldChangedText(TextEditViewController* editor, const std::string& text) override;

    const std::vector<std::string>& currentDataArray() const { return m_currentDataArray; }

protected:
    void didTapRow(NSIndexPath path) override;

private:
    enum class OpenList { None, Address, Types, PacketSizes, Reliabilities };
    void openList(OpenList list, std::vector<std::string> texts);

    fnd::Weak<Classroom> m_classroom;
    OpenList m_openList = OpenList::None;
    std::vector<std::string> m_currentDataArray;
    std::vector<std::string> m_strNetworkTypeArray;
    std::vector<std::string> m_strPacketSizeArray;
    std::vector<std::string> m_strTransmissionReliabilityArray;
    int32_t m_bindInterface = 0;
    int32_t m_networkType = 0;
    int32_t m_maxTransRate = kFirstTypeRate;
    int32_t m_maxPacketSize = kPresetPacketSize;
    int32_t m_transReliability = kPresetReliability;
};
