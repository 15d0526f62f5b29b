// The process-wide workers of the console (the global dispatch pool, the timer thread of
// delayed blocks, the members' thumbnail decoding, the reachability watch the first facade
// starts), made on demand. A thread
// keeps the network namespace it was made in, so tests that run several classes in one process
// start these before their first sandbox: none of them then holds or watches a namespace that
// is gone after its test. Main thread; header only, for programs that link the facade.
#pragma once

#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Library/LibOcUtils/NetReachabilityCheck.h"
#include "Platform/Foundation/Dispatch.h"

namespace classroom_test {

inline void StartProcessWideWorkers() {
    DispatchQueue::global().asyncAfter(0, [] {});
    MemberInfo::thumbnailDecoding().async([] {});
    NetReachabilityCheck::shareInstance()->startNetworkReachability();
}

}  // namespace classroom_test
