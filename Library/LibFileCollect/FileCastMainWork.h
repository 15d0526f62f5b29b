// FileCastMainWork: the running file distribution. It holds the cast list, feeds its paths to
// the cast sender one by one, and turns the sender's reports into the "fileCast*"
// notifications with per-entry progress (0..99 while sending, 100 then 200 when every member
// still in the cast has an entry, -1 for an entry not delivered or not opened), each
// member's acknowledged percent of the entry it is at (-1 once it is out of the cast without
// that entry, or could not place it), and each entry's outcome per recipient
// as soon as it is known (at a cast's start all lack it; each then has it once its reports
// pass the entry's end, unless it said it could not place the entry). A cast goes to the
// recipients logged in as it starts; the others are written as missing its entries. A
// recipient that comes back while a cast runs gets what it missed in a repeat once that cast
// ends. One the sender finds silent (a computer gone without a word) is out of the cast as if it
// had logged out: written as missing what it did not take, offered it again when it returns;
// one the sender hears again while the cast runs was only away, and is in it again. An entry the
// others have while such a one may still be heard stays at 100 until it is or the cast ends: no
// outcome is final before then. A finished cast's session keeps hearing reports while any of its
// members is written as missing one of its entries, until the next cast or the distribution's
// stop: such a member's late word of the end takes it off the missing.
// Casts to some recipients only (repeats, sends to those who missed an entry) run on the
// repeat group, which only their recipients are steered to; every other recipient follows a
// group nothing is cast on meanwhile, so a student who holds a file never hears it again. A
// recipient back during a cast is steered likewise to the group that cast is not on.
// Owner: the teacher core, from the distribution's start to its stop (through
// FileCastFactory). Threads: everything on the main queue except the item source and
// PostMessage, which the sender's thread calls; PostMessage only queues to the main queue,
// so reports are handled there in the order the sender made them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Library/LibFileCollect/CastLateReports.h"
#include "Library/LibFileCollect/CastRound.h"
#include "Library/LibFileCollect/FileCastParams.h"
#include "Library/LibFrameServices/FunctionServices.h"
#include "Library/LibOcNetworkDataModel/EventNotificationCenter.h"

// The cast sender as the work object drives it; the process's one sender by default.
class ICastSessionControl {
public:
    virtual ~ICastSessionControl() = default;
    virtual int StartCastSessionPro(const CASTPROPARAMS* params, const uint32_t* members,
                                    uint32_t count) = 0;
    virtual void StopCastSessionPro() = 0;
    virtual int CastMemberLeavePro(uint32_t memberIp) = 0;
};
std::unique_ptr<ICastSessionControl> MakeProcessCastSession();

// Where casts to some recipients go, and how recipients are told which group to follow.
struct CastRepeatGroup {
    tagCASTGROUPBLOCK group;
    FileCastSteer steer;  // none: every cast goes on the distribution's own group
    std::function<void(const std::string&)> warn;  // why a cast could not start
};

// One selected file or folder.
struct tagCASTLISTITEM {
    std::array<uint8_t, 16> abId{};
    std::string strName;
    std::string strPath;
    uint64_t llSize = 0;
    int32_t nFileCount = 0;
    int32_t nState = 0;  // kReady or kDelivered, in the cast that runs
    bool openFailed = false;
    std::set<uint32_t> missed;   // recipients the casts so far did not reach
    std::set<uint32_t> holders;  // recipients whose reports passed its end in some cast
    std::set<uint32_t> failed;   // members of the running cast that could not place it
};

class FileCastMainWork final : public IFileCastWork,
                               public EventNotificationCenter,
                               private IPostMessage,
                               private IFilePathTranslator {
public:
    static constexpr int32_t kReady = 0;
    static constexpr int32_t kDelivered = 2;
    // The sender's report message and the item source's "entry taken" message.
    static constexpr uint32_t kReportMessage = 100;
    static constexpr uint32_t kItemStateMessage = 101;
    // Percent reports closer together than this are dropped (100 always passes).
    static constexpr int64_t kPercentIntervalMs = 1001;

    // Copies the set-up record and its member addresses, then posts "fileCastStart".
    FileCastMainWork(const LIB_FILECAST_PARAMS& params, std::unique_ptr<ICastSessionControl> cast,
                     CastRepeatGroup repeat = {});
    ~FileCastMainWork() override;

    // IFileCastWork (main queue).
    void Destroy() override;
    int OnMemberLogout(uint32_t address) override;
    bool OnMemberBack(uint32_t address) override;
    void SetOnToast(std::span<const unsigned short, 32> name, int stopAll) override;
    void ClearItems() override;
    void AddItem(std::span<const uint8_t, 16> uuid, const std::string& name,
                 const std::string& path, uint64_t size, int count) override;
    // Clearing the list of a running cast stops that cast first (with its -1 events); a start
    // while a cast runs is refused, as the sender would cut the running cast silently.
    void StartCast() override;
    // On the repeat group: only these recipients hear it.
    void StartCastTo(std::span<const uint32_t> recipients) override;
    void StopCast() override;
    // True while the list holds entries: a filled list counts before its start, and every
    // stop (the teacher's, a finished, failed or memberless cast) empties it.
    bool IsRunning() override;

    // The item source the sender calls on its thread; `context` is the work object.
    static int GTGetAddFilePro(std::string& path, uint16_t& itemIndex, void* context);

private:
    int GetAddFilePro(std::string& path, uint16_t& itemIndex);
    void PostMessage(unsigned long context, uint32_t messageId, uint32_t code,
                     unsigned long argument) override;
    void TranslateFilePath(const char* pathTemplate, char* output) override;

    // `round`: the cast whose sender posted it.
    void JNIJTCPostMessageFeedback(unsigned long round, uint32_t messageId, uint32_t code,
                                   unsigned long argument);
    void ProcessFileSendNotify(uint32_t code, unsigned long argument);
    void ProcessUpdateItemState(size_t index, int32_t state);
    void ProcessUpdateItemPercent(size_t index, int32_t percent);
    void StartOn(std::span<const uint32_t> recipients, bool repeatGroup);
    // `absent`: recipients logged out now, written as missing the entries without a wait.
    void StartRound(const std::vector<uint32_t>& members, std::vector<size_t> order,
                    bool repeatGroup, const std::vector<uint32_t>& absent = {});
    // Steers those of `recipients` not on that group yet (all of them when `always`).
    void Steer(const std::vector<uint32_t>& recipients, bool toRepeat, bool always = false);
    void MemberEntryDone(const CastMemberProgress& done);
    void MemberEntryFailed(const CastMemberProgress& failed);
    // The running cast ended with `event`: a repeat to the returned starts, or the list ends.
    void EndRound(int event);
    // StopCast, keeping the session open for late reports when `keepSession`.
    void EndCast(bool keepSession);
    // Who the ended cast wrote as missing its delivered entries; false when nobody.
    bool RememberOwed();
    void LateEntryDone(unsigned long round, const CastMemberProgress& done);
    // Stops the sender's session, and with it any late report of its cast.
    void CloseSession();
    void Delivered(size_t index);  // holds m_lock
    // A member of the running cast that may still be heard lacks the delivered entry.
    bool AwaitsMember(const tagCASTLISTITEM& item) const;  // holds m_lock
    // Delivered entries no member is awaited for any more (all of them at the end) are done.
    void SettleDelivered(bool atEnd);
    void PostResult(const std::array<uint8_t, 16>& id, const std::vector<uint32_t>& reached,
                    const std::vector<uint32_t>& missed);  // holds m_lock
    // Each member's latest percent; one held back by the interval is shown once it is over.
    void PostMemberPercent(const CastMemberProgress& progress);
    void FlushMemberPercents();
    void NotifyMemberPercent(size_t index, uint32_t member, int32_t percent);  // holds m_lock
    // Out of the running cast (logged out, restarted, silent) and off the percent line; false
    // when it was out already.
    bool LeaveRound(uint32_t address);
    bool IsRecipient(uint32_t address) const;
    void UninitJNI();
    void PostPercent(size_t index, int32_t percent);               // the caller holds m_lock
    void PostEntryEvent(int type, size_t index, int32_t percent);  // the caller holds m_lock
    void JNICTJNativeNotify(int type, int length, const uint8_t* bytes);
    int64_t NowMs() const;

    LIB_FILECAST_PARAMS m_params;
    std::vector<uint32_t> m_members;
    std::unique_ptr<ICastSessionControl> m_cast;
    // Guards the list and the current index: the sender's thread reads both.
    std::recursive_mutex m_lock;
    std::vector<tagCASTLISTITEM> m_items;
    std::vector<size_t> m_order;  // the entries the running cast walks, by index
    size_t m_taken = 0;           // how many of them the sender took
    int m_current = -1;           // the entry being sent
    unsigned long m_roundId = 0;  // the running or last cast, as its sender's posts name it
    bool m_running = false;
    int64_t m_lastPercentMs = 0;
    // Main queue only, as the reports that change them.
    CastRound m_round;
    std::set<uint32_t> m_back;    // recipients that came back while the cast ran
    std::set<uint32_t> m_absent;  // recipients logged out and not back yet
    CastRepeatGroup m_repeat;
    std::set<uint32_t> m_onRepeat;  // recipients steered to the repeat group
    bool m_roundOnRepeat = false;
    std::map<uint32_t, int64_t> m_memberPercentMs;
    std::map<uint32_t, CastMemberProgress> m_heldPercents;
    std::map<uint32_t, size_t> m_lineEntry;  // the entry each member's figure was shown for
    std::set<uint32_t> m_away;               // found silent by the sender; in again if it is heard
    std::set<size_t> m_unsettled;  // delivered entries still at 100: a member may yet be heard
    CastLateReports m_late;        // the ended cast whose session still hears reports
    bool m_sessionOpen = false;    // a sender's session runs, a cast or an ended one's late words
    bool m_flushArmed = false;
    bool m_uninitialised = false;
    // Reports queued to the main queue check this before touching a destroyed object.
    std::shared_ptr<FileCastMainWork*> m_alive;
};

// What the console plugs into the teacher core: makes the real work object.
class FileCastFactory final : public IFileCastFactory {
public:
    std::unique_ptr<IFileCastWork> CreateFileSender(const FileCastLaunch& launch) override;
    bool CanBind(const FileCastLaunch& launch) override;
};
