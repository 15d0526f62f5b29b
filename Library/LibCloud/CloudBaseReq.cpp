#include "Library/LibCloud/CloudBaseReq.h"

#include "Library/LibCloud/QZHttpRequest.h"

void CloudBaseReq::addTokenToDic() {
    dataDic["token"] = QZHttpRequest::sharedInstance().getToken();
}

std::string CloudBaseReq::join(const std::vector<std::string>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ",";
        out += list[i];
    }
    return out;
}
