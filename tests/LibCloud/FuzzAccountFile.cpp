// Fuzz target: an account file's contents through the reader (sealed or scrambled), and
// what it read through a sealed write and read back, which must give the same accounts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Library/LibCloud/AccountFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const accountfile::Key key{};  // the seeds are sealed under the all-zero key
    const std::string_view contents(reinterpret_cast<const char*>(data), size);
    const accountfile::ReadResult read = accountfile::ReadAccountFile(contents, &key);
    const accountfile::ReadResult again =
        accountfile::ReadAccountFile(accountfile::WriteAccountFile(read.accounts, key), &key);
    if (again.accounts != read.accounts || again.skippedLines != 0) std::abort();
    return 0;
}
