#include "tests/support/NetSandbox.h"

namespace sandbox {

void NetTest::SetUp() {
    ASSERT_TRUE(InsidePrivateNetns())
        << "network tests run only inside a private namespace: use tools/netns";
}

}  // namespace sandbox
