// UIImagePicker: a grid of square thumbnails of the photo library's pictures, or of images its
// owner gives, that reports the picture the user touches. Squares are 160 points on a tablet,
// 100 elsewhere. The library answers on worker threads; the lists are only touched on the main
// thread. Main thread only otherwise.
#pragma once

#include <vector>

#include "Library/LibOcCustom/ImageThumbView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Platform/UIKit/Services/AssetsLibrary.h"

class UIImagePickerDelegate {
public:
    virtual ~UIImagePickerDelegate() = default;
    virtual void imageSelected(UIImage* image) = 0;
};

class UIImagePicker : public BaseView,
                      public UIExtScrollViewDataSource,
                      public UIExtScrollViewDelegate {
public:
    UIView* initWithFrame(CGRect frame) override;

    void loadSystemImages();
    void loadGroupsImage();
    void setCustomDataSource(const std::vector<fnd::Ref<UIImage>>& images);
    template <class T>
    void setImagePickerDelegate(T* d) {
        m_imagePickerDelegate = fnd::WeakProtocol<UIImagePickerDelegate>(d);
    }
    void cellClicked(int64_t index);

    UIExtScrollView* scrollView() const { return m_scrollView.get(); }
    int64_t nColumnNum() const { return m_nColumnNum; }
    bool bUseCustomData() const { return m_bUseCustomData; }
    const std::vector<fnd::Ref<ALAssetsGroup>>& groups() const { return m_groups; }
    const std::vector<fnd::Ref<ALAsset>>& assets() const { return m_assets; }

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override;
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView*, uint64_t row,
                                                     uint64_t column) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override;

private:
    static double cellSize();
    size_t pictureCount() const;

    bool m_bUseCustomData = false;
    std::vector<fnd::Ref<UIImage>> m_arrCustomData;
    fnd::Ref<UIExtScrollView> m_scrollView = fnd::make<UIExtScrollView>();
    int64_t m_nColumnNum = 1;
    fnd::WeakProtocol<UIImagePickerDelegate> m_imagePickerDelegate;
    fnd::Ref<ALAssetsLibrary> m_assetsLibrary;
    std::vector<fnd::Ref<ALAssetsGroup>> m_groups;
    std::vector<fnd::Ref<ALAsset>> m_assets;
};
