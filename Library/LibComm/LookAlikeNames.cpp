#include "Library/LibComm/LookAlikeNames.h"

#include <unicode/uchar.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibComm/Log.h"
#include "Library/LibComm/TextMarks.h"

namespace textmarks {
namespace {

struct CheckerClose {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};
using Checker = std::unique_ptr<USpoofChecker, CheckerClose>;

Checker OpenChecker() {
    UErrorCode status = U_ZERO_ERROR;
    Checker checker(uspoof_open(&status));
    if (U_SUCCESS(status)) uspoof_setChecks(checker.get(), USPOOF_CONFUSABLE, &status);
    if (U_FAILURE(status)) {
        ORV_LOG(2, 9, "look-alike names: no confusable check (%s)", u_errorName(status));
        return nullptr;
    }
    return checker;
}

const USpoofChecker* TheChecker() {
    static const Checker checker = OpenChecker();
    return checker.get();
}

void LogSkeletonFailureOnce(UErrorCode status) {
    static std::once_flag logged;
    std::call_once(logged, [status] {
        ORV_LOG(2, 9, "look-alike names: a skeleton failed (%s)", u_errorName(status));
    });
}

std::span<const unsigned short> UpToZero(std::span<const unsigned short> units) {
    return units.first(std::find(units.begin(), units.end(), 0) - units.begin());
}

// The text without the characters Unicode lets a font draw as nothing (joiners, selectors,
// direction marks, tags), which the skeleton of this ICU keeps.
std::u16string WithoutIgnorables(std::span<const unsigned short> units) {
    std::u16string kept;
    for (size_t at = 0; at < units.size();) {
        UChar32 c = 0;
        const size_t from = at;
        U16_NEXT(units.data(), at, units.size(), c);
        if (!u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            kept.append(units.begin() + from, units.begin() + at);
    }
    return kept;
}

std::optional<std::u16string> Skeleton(const USpoofChecker& checker, const std::u16string& text) {
    // A character's skeleton is a few units at most; the second pass takes what ICU asked.
    std::u16string skeleton(4 * text.size() + 8, u'\0');
    for (int pass = 0; pass < 2; ++pass) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            uspoof_getSkeleton(&checker, 0, text.data(), static_cast<int32_t>(text.size()),
                               skeleton.data(), static_cast<int32_t>(skeleton.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && pass == 0) {
            skeleton.resize(static_cast<size_t>(length));
            continue;
        }
        if (U_FAILURE(status)) {
            LogSkeletonFailureOnce(status);
            return std::nullopt;
        }
        skeleton.resize(static_cast<size_t>(length));
        return skeleton;
    }
    return std::nullopt;
}

// A name's skeletons as sent and as shown; none when ICU cannot read it.
std::optional<std::array<std::u16string, 2>> KeysOf(const USpoofChecker& checker,
                                                    std::span<const unsigned short> name) {
    const UTF16String shown = CConvertUTF::UTF8SToUTF16S(ShownText(name));
    const auto sent = Skeleton(checker, WithoutIgnorables(name));
    const auto drawn = Skeleton(checker, WithoutIgnorables({shown.data(), shown.size()}));
    if (!sent || !drawn) return std::nullopt;
    return std::array{*sent, *drawn};
}

}  // namespace

bool NamesLookAlike(std::span<const unsigned short> a, std::span<const unsigned short> b) {
    a = UpToZero(a);
    b = UpToZero(b);
    if (std::equal(a.begin(), a.end(), b.begin(), b.end())) return true;
    const USpoofChecker* checker = TheChecker();
    if (checker == nullptr) return false;
    const auto keysA = KeysOf(*checker, a);
    const auto keysB = KeysOf(*checker, b);
    if (!keysA || !keysB) return false;
    for (const std::u16string& key : *keysA)
        if (std::find(keysB->begin(), keysB->end(), key) != keysB->end()) return true;
    return false;
}

}  // namespace textmarks
