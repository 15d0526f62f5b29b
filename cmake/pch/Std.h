// Standard headers most of our files include, and the foundation's core (objects, values,
// errors, queues, notifications: in more than half of all files, and about a second of each
// file's compile): parsed once per set instead of once per file. Every layer may include the
// foundation; none of these headers defines a variable, so a file that does not use them
// compiles to the same code.
#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
