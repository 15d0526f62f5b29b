// Whether two names a peer sent would read alike to the teacher: Unicode's confusable skeleton
// (UTS #39, from ICU) of each, taken without the marks that draw nothing, compared both for
// the name as sent and for its shown form, so a stand-in typed out reads like the mark it
// names. Pure; any thread (one checker, opened once, only read after).
#pragma once

#include <span>

namespace textmarks {

// UTF-16 names up to their first 0 unit. Names the checker cannot read are alike only when
// equal unit for unit (logged once).
bool NamesLookAlike(std::span<const unsigned short> a, std::span<const unsigned short> b);

}  // namespace textmarks
