// QZProgressView: the dimmed overlay over a cloud-disk transfer of one file: a white card with
// the kind of transfer, the file's name, the amount done against the size ("0.25MB /
// 1.25 MB"), a bar and a cancel button. The owner feeds the size once per file and then whole
// percentages; cancel tells the delegate and takes the overlay off the screen. It knows
// nothing of the transfer itself. Made with fnd::make, then init. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Controls/UIProgressView.h"

class QZProgressViewProtocol {
public:
    virtual void cancelOption() = 0;

protected:
    ~QZProgressViewProtocol() = default;
};

class QZProgressView : public UIView {
public:
    static constexpr CGFloat kCardCorner = 20;
    static constexpr CGFloat kTitleTop = 10;
    static constexpr CGFloat kNameAboveCentre = 40;
    static constexpr CGFloat kAmountShare = 0.12;  // of the card's height
    static constexpr CGFloat kBarShare = 0.7;      // of the card's width
    static constexpr CGFloat kBarHeight = 30;
    static constexpr CGFloat kCancelShare = 0.16;  // of the card's height
    static constexpr CGFloat kTitleFontSize = 24;
    static constexpr CGFloat kTextFontSize = 20;

    UIView* initWithFrame(CGRect frame) override;

    // Nothing keeps the previous title.
    void setTitleTypeStr(const std::optional<std::string>& title);
    void setFileName(const std::string& name);
    void setTotalSize(uint64_t bytes);
    // A whole percentage, 0 to 100.
    void setProgress(int64_t percent);
    // The cancel button's action.
    void cancelAction(NSObject* sender);

    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<QZProgressViewProtocol>(delegate);
    }
    const std::optional<std::string>& unitStr() const { return m_unitStr; }
    void setUnitStr(std::optional<std::string> unit) { m_unitStr = std::move(unit); }
    UILabel* fileNameLbl() const { return m_fileNameLbl.get(); }
    void setFileNameLbl(fnd::Ref<UILabel> label) { m_fileNameLbl = std::move(label); }
    UILabel* titleLbl() const { return m_titleLbl.get(); }
    UILabel* progressHintLbl() const { return m_progressHintLbl.get(); }
    UIProgressView* progressView() const { return m_progressView.get(); }
    UIButton* cancelBtn() const { return m_cancelBtn.get(); }
    double totalSize() const { return m_totalSize; }
    const std::string& totalSizeStr() const { return m_totalSizeStr; }

private:
    // A new card each call, centred in the overlay.
    fnd::Ref<UIView> contentView();
    fnd::Ref<UILabel> cardLabel(CGFloat fontSize, fnd::Ref<UIColor> colour);

    fnd::Ref<UILabel> m_titleLbl;
    fnd::Ref<UILabel> m_progressHintLbl;
    fnd::Ref<UIProgressView> m_progressView;
    fnd::Ref<UIButton> m_cancelBtn;
    double m_totalSize = 0;
    std::string m_totalSizeStr;
    fnd::WeakProtocol<QZProgressViewProtocol> m_delegate;
    std::optional<std::string> m_unitStr;
    fnd::Ref<UILabel> m_fileNameLbl;
};
