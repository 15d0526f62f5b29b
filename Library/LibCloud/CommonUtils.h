// Headless helpers of the cloud-box part: its settings entries (the box address and the
// website lists) and size texts. Class operations only; main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibCloud/CloudModels.h"

class CommonUtils {
public:
    // "IpAddr": absent or empty writes nothing; nor does the text already stored.
    static void saveIpAddr(const OptText& address);
    static OptText getIpAddr();

    // Website lists as keyed archives of ListData under "whiteList" / "blackList".
    static void saveWebsiteForKeyDataList(const std::string& key,
                                          const std::vector<fnd::Ref<ListData>>& list);
    // Appends one entry unless its address is already listed; an empty address writes nothing.
    static void saveWebsiteForKeyNameUrl(const std::string& key, const OptText& name,
                                         const OptText& url);
    static std::vector<fnd::Ref<ListData>> websitesForKey(const std::string& key);
    static void saveWhiteList(const std::vector<fnd::Ref<ListData>>& list);
    static void saveBlackList(const std::vector<fnd::Ref<ListData>>& list);
    static void saveWhiteListUrl(const OptText& name, const OptText& url);
    static void saveBlackListUrl(const OptText& name, const OptText& url);

    // 1023 B, 1 KB, 1.5 KB, 1.07 KB, 1 MB ... up to GB.
    static std::string getSizeStrWithByte(int64_t bytes);
    static double unitConversionWithByte(int64_t bytes);
    static std::string maxTwoBitAfterPoint(double value);
};
