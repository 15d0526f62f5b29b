// What every media module shares: the result codes of module operations and factories, the
// factory pattern behind each interface's static Create, an owning pointer that frees a module
// through its Destroy, and the downstream link that pushes under the module's own lock.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "Library/LibVoIP2/VoIPCritSec.h"
#include "Library/LibVoIP2/VoIPFrame.h"

namespace VoIP2 {

// Result codes of module operations and factories.
enum : int32_t {
    kVoIPOk = 0,
    kVoIPRefused = -1,          // the engine refused, or the stream/range/item was not accepted
    kVoIPMissingArgument = -2,  // a null callback or item
    kVoIPNoMemory = -3,
};

// The shared Create: Impl's constructor takes (int32_t& result, args...) and reports 0, -1, -2
// or -3 through result. A failed allocation answers -3; a negative result destroys the new
// module again. *out receives the module or null. Impl must derive from Iface, whose Destroy
// deletes the module.
template <class Impl, class Iface, class... Args>
int32_t CreateModule(Iface** out, Args&&... args) {
    if (out == nullptr) return kVoIPMissingArgument;
    *out = nullptr;
    int32_t result = kVoIPOk;
    Impl* module = nullptr;
    try {
        module = new (std::nothrow) Impl(result, std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        module = nullptr;  // a member's allocation failed inside the constructor
    }
    if (module == nullptr) return kVoIPNoMemory;
    Iface* created = module;
    if (result < 0) {
        created->Destroy();
        return result;
    }
    *out = created;
    return kVoIPOk;
}

// Frees a module through its interface's Destroy.
struct ModuleDestroyer {
    template <class Iface>
    void operator()(Iface* module) const {
        module->Destroy();
    }
};
template <class Iface>
using ModulePtr = std::unique_ptr<Iface, ModuleDestroyer>;

// A module's downstream sink. Set and Push take the module's lock (recursive, so a module may
// already hold it); Push calls the sink while holding it. Without a sink the frame is dropped.
class CDownstreamLink {
public:
    explicit CDownstreamLink(CVoIPCritSec& lock) : m_lock(lock) {}
    CDownstreamLink(const CDownstreamLink&) = delete;
    CDownstreamLink& operator=(const CDownstreamLink&) = delete;

    void Set(IVoIPSink* sink) {
        CVoIPAutoLock hold(m_lock);
        m_sink = sink;
    }
    bool HasSink() {
        CVoIPAutoLock hold(m_lock);
        return m_sink != nullptr;
    }
    // True when a sink took the frame.
    bool Push(const uint8_t* frame, int32_t length, const uint8_t* info, int32_t infoLength) {
        CVoIPAutoLock hold(m_lock);
        if (m_sink == nullptr) return false;
        m_sink->PutFrame(frame, length, info, infoLength);
        return true;
    }

private:
    CVoIPCritSec& m_lock;
    IVoIPSink* m_sink = nullptr;
};

}  // namespace VoIP2
