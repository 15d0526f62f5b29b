// One throwaway smbd per test binary (GoogleTest environment), listening on loopback, with the
// client's HOME pointed at a minimal .smb/smb.conf (SMB2 at least). Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/SmbdServer.h"

namespace smbtest {

class SmbdEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static SmbdServer& server();
    static const std::string& startError();
};

// Points HOME at a fresh folder holding the client's .smb/smb.conf; returns the folder, which
// goes when the process exits.
std::string useClientConfigHome();

}  // namespace smbtest
