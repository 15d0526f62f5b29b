// Limits of this process, set once at start-up.
#pragma once

#include <cstdint>

namespace fnd {

// Raises the soft limit of open descriptors to the hard one: a class of a hundred students
// holds more sockets and files than the 1,024 an ordinary user's session gives by default,
// and the hard limit is the user's to use. Returns the soft limit now in force (0 when it
// cannot be read). Main thread, first thing in main.
uint64_t raiseDescriptorLimit();

// Descriptors this process may still open under its soft limit; 0 when it cannot tell (which
// is also what a process with none left sees). Any thread.
uint64_t freeDescriptors();

}  // namespace fnd
