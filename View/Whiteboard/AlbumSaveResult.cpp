#include "View/Whiteboard/AlbumSaveResult.h"

#include <string>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Platform/Foundation/Bundle.h"

namespace wbcanvas {

void ShowAlbumSaveResult(const NSError* failure) {
    std::string message = NSLocalizedString("canvas_saving_text");
    if (failure) {
        const auto found = failure->userInfo().find("NSLocalizedRecoverySuggestion");
        message = found != failure->userInfo().end() ? found->second.toString() : std::string();
    }
    EventMessageView::shareInstance()->showMessageWithType(message, EventMessageCornerToast);
}

}  // namespace wbcanvas
