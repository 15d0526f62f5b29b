// AppIconObserver: shows the 16 × 16 icon of one application in an image view. The core decodes
// an icon after the application is reported, so an application without one shows an empty icon
// and is observed until its icon is set; showing another application stops that observation.
// Owned by the row that shows the application. Main thread only.
#pragma once

#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Platform/UIKit/Controls/UIImageView.h"

class AppIconObserver : public NSObject {
public:
    ~AppIconObserver() override;
    AppIconObserver* initWithImageView(UIImageView* imageView);

    // Stops observing the previous application, then shows `application`'s icon (none for no
    // application), observing it while it has none.
    void setApplicationData(ApplicationData* application);
    ApplicationData* applicationData() const { return m_appData.get(); }
    bool isObserving() const { return m_bAddIconObserver; }

    void addAppIconObserver();
    void removeAppIconObserver();
    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;

private:
    fnd::Ref<UIImageView> m_imageView;
    fnd::Ref<ApplicationData> m_appData;
    bool m_bAddIconObserver = false;
};
