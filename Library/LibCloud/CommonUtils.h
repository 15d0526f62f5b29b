// Headless helpers of the cloud-box part: its settings entries (the box address, the box
// passwords and the website lists), size texts, input rules, the IPv4 pattern, file kinds and date
// texts. Class operations only; main thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibCloud/CloudModels.h"

class CommonUtils {
public:
    // "IpAddr": absent or empty writes nothing; nor does the text already stored.
    static void saveIpAddr(const OptText& address);
    static OptText getIpAddr();
    // The demo server ("host:port") of demo mode: the setting "DemoServer", else the default.
    static constexpr const char* kDefaultDemoServer = "demo.cloudbox.invalid:8080";
    static std::string getDemoServer();

    // "boxInfo": a box's password, keyed by its hardware identifier. Kept sealed in the
    // account store of the running box list (CloudProcess), never in the settings; with an
    // absent or empty value, no remembered login on that box or no box list, nothing is kept
    // and the answer is false.
    static bool saveBoxInfoPassword(const OptText& hwid, const OptText& password);
    static std::optional<std::map<std::string, std::string>> getBoxInfo();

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

    // Input rules and text helpers (CommonUtilsText.cpp).
    // Non-zero bytes of the text's UTF-16 units: ASCII counts 1, most other characters 2.
    static int64_t bytesOfString(const std::string& text);
    static bool includeChinese(const std::string& text);

    // Each gives false with the message of its "Cirrane" key in `errorMsg`.
    static bool isAccountValidErrorMsg(const std::string& text, std::string* errorMsg);
    static bool isAccountInputtingValidErrorMsg(const std::string& text, std::string* errorMsg);
    static bool isPasswordValidErrorMsg(const std::string& text, std::string* errorMsg);
    static bool isNicknameValidErrorMsg(const std::string& text, std::string* errorMsg);
    static bool isNicknameInputtingValidErrorMsg(const std::string& text, std::string* errorMsg);
    static bool isFileNameValidErrorMsg(const std::string* name, std::string* errorMsg);

    static bool isValidatIP(const std::string& text);
    static bool isImage(const std::string& fileName);
    // The icon image's name for a file name ("icon_default" for any other kind).
    static const char* iconNameForFileName(const std::string& fileName);
    // Local time as "yyyy.MM.dd HH:mm:ss".
    static std::string getDateStrWithDate(int64_t secondsSince1970);
    // A text of the table "Cirrane" in the bundle "Cirrane".
    static std::string cirraneText(const std::string& key);

    // The device's model name from its machine identifier (CommonUtilsDevice.cpp); an
    // identifier the table lacks comes back unchanged.
    static std::string iphoneType();
    static std::string iphoneTypeForMachine(const std::string& machine);

    // Network addresses (CommonUtilsNet.cpp), read in the calling thread's namespace.
    // Every up interface's IPv4 and IPv6 address under "<name>/ipv4" or "<name>/ipv6";
    // nothing when there is none.
    static std::optional<std::map<std::string, std::string>> getIPAddresses();
    // The configured interface's address (IPv4 first when preferred), "0.0.0.0" when none.
    static std::string getIPAddress(bool preferIPv4);
    // The configured interface's hardware address, "AA:BB:..." in upper case.
    static OptText macAddress();
};
