// EventDataClass: the root of the parameter objects that the event centre builds from an
// event's bytes and posts to the views. A subclass reads the bytes in its own layout in
// initWithBufferSize and keeps copies of what it needs; the base copies nothing.
// Built on the thread that raised the event, then handed to the main thread, where its
// observable properties are read and set.
#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <string>

class EventDataClass : public NSObject {
public:
    // Reads `size` bytes (bytes may be null when size is 0). Returns this, or nullptr when the
    // class refuses the record, in which case the centre drops the event.
    virtual EventDataClass* initWithBufferSize(const uint8_t* bytes, uint32_t size);
};

// Registers every parameter class under its own name (idempotent, any thread). The event
// centre calls it before it looks up its first class.
void RegisterEventDataClasses();

// The "en" medium date and medium time in the local time zone: "Mar 5, 2024, 9:00:00 AM".
std::string MediumDateTimeString(const NSDate& date);
