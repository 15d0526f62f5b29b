// Building SMB URLs from raw names. The library decodes %XX in a URL and reads '?' as the
// start of options, so every name put into a URL is percent-encoded here.
// Pure functions; any thread.
#pragma once

#include <string>

namespace smb {

// Percent-encodes every byte but the unreserved ones (letters, digits, "-._~").
std::string encodePathComponent(const std::string& raw);
// Decodes %XX escapes; a malformed escape stays as it is.
std::string decodePathComponent(const std::string& encoded);
// The folder URL, one "/" and the encoded name.
std::string childURL(const std::string& folderURL, const std::string& rawName);
// The folder part of a URL (without the trailing "/") and its encoded last component.
std::string parentURL(const std::string& url);
std::string lastComponent(const std::string& url);

}  // namespace smb
