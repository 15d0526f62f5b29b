// Text as a student's device may hold it: UTF-8 in which an encoded surrogate (ED A0..BF xx)
// stands for that one UTF-16 unit, so a scripted student can send a lone surrogate, which no
// valid UTF-8 holds. Valid UTF-8 reads as any converter reads it. Pure; any thread.
#pragma once

#include <string_view>

#include "Library/LibComm/ConvertUTF.h"
#include "Library/LibGroupSession/MemberRecord.h"

// The text's UTF-16 units; a byte that starts no sequence is skipped.
UTF16String DeviceUnits(std::string_view text);

// The text in a member record's name field: at most 31 units, never ending on the first half of
// a pair it cut.
void StoreDeviceName(MemberName& field, std::string_view text);
