/*
 * Reads the X11 clipboard and serves data placed on it to other programs. Once Connect has set
 * things up, the X calls run on one service thread until it is joined; public methods wrap their
 * work in a job, and Run queues it, wakes the thread and waits for the result. Between jobs the
 * thread answers other programs' requests from kServed. That map and bOwner need no lock because
 * only this thread touches them, while kJobLock guards the job queue and the stop flag. Changing
 * another program's clipboard means copying its formats first and then taking ownership.
 */
#include "platform/window/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace wnd
{
namespace x11clipboard
{
using Clock = std::chrono::steady_clock;

// How long a caller waits for its job, and a job for another program's answer.
constexpr auto kJobDeadline = std::chrono::seconds(10);
// Copying another program's formats stops after this much time.
constexpr auto kCopyBudget = std::chrono::seconds(5);
// Limits one request. The copy budget is checked before each format, so a full copy takes at most
// about 1.5 s for the target list, 5 s of copying and 1.5 s for the last format: 8 s, still within
// the 10 s a caller waits. Keep that sum below kJobDeadline when changing any of the three.
constexpr auto kAnswerDeadline = std::chrono::milliseconds(1500);
// Data beyond this is refused rather than held.
constexpr size_t kMaxDataBytes = 32u << 20;

// One format's data as the selection carries it: the property type and unit size, and the
// bytes (32-bit units for format 32).
struct Item
{
    Atom uiType = None;
    int iFormat = 8;
    std::vector<uint8_t> kBytes;
};

// These targets belong to the selection protocol and hold no content worth copying. Asking for
// some of them has effects: DELETE tells the owner to delete the selection. TARGETS is built
// afresh by Answer.
bool IsBookkeepingTarget(const std::string& kName)
{
    return kName == "TARGETS" || kName == "MULTIPLE" || kName == "TIMESTAMP" ||
           kName == "SAVE_TARGETS" || kName == "DELETE" || kName == "INSERT_SELECTION" ||
           kName == "INSERT_PROPERTY";
}
}

using namespace x11clipboard;

struct X11Clipboard::Impl
{
    Display* pkDisplay = nullptr;
    Window uiWindow = None;
    Atom uiClipboard = None;
    Atom uiTargets = None;
    Atom uiIncr = None;
    Atom uiTransfer = None;
    // An eventfd that ends the service loop's poll when a job or a stop is waiting.
    int iWakeFd = -1;
    // The largest item Answer hands out, since it writes each item as one property in a single
    // request.
    size_t uiMaxRequestBytes = 0;

    // Touched by the service thread only.
    std::map<Atom, Item> kServed;
    // Only as fresh as the last events handled, so jobs ask StillOwner, which drains the events
    // first.
    bool bOwner = false;

    std::mutex kJobLock;
    std::deque<std::function<void()>> kJobs;
    // Guarded by kJobLock. Once it is set, Run refuses new jobs and the service loop returns at
    // its next round.
    bool bStop = false;
    std::thread kThread;

    // The thread is joined first because it uses the display, the window and the descriptor
    // released afterwards. This also cleans up after a failed Connect, where the thread never
    // started and the later members still hold their empty values.
    ~Impl()
    {
        if (kThread.joinable())
        {
            {
                std::lock_guard<std::mutex> kGuard(kJobLock);
                bStop = true;
            }
            Wake();
            kThread.join();
        }
        if (pkDisplay)
        {
            if (uiWindow != None)
                XDestroyWindow(pkDisplay, uiWindow);
            XCloseDisplay(pkDisplay);
        }
        if (iWakeFd >= 0)
            close(iWakeFd);
    }

    void Wake()
    {
        // The eventfd adds this to a counter and stays readable until it is read, so a wake sent
        // before the thread reaches poll is not lost.
        const uint64_t uiOne = 1;
        [[maybe_unused]] const ssize_t iWritten = write(iWakeFd, &uiOne, sizeof(uiOne));
    }

    // Runs a job on the service thread and waits for it; false when it does not end in time.
    // The job writes its data into the vector it is given, which the caller receives on
    // success: a job that outlives its caller's wait touches nothing of the caller's.
    bool Run(std::function<bool(std::vector<uint8_t>*)> kJob, std::vector<uint8_t>* pkOut = nullptr)
    {
        struct Shared
        {
            std::mutex kLock;
            std::condition_variable kDone;
            bool bFinished = false;
            bool bResult = false;
            std::vector<uint8_t> kData;
        };
        // Caller and job each hold a reference, so the block lives until the later of the two lets
        // go.
        auto pkShared = std::make_shared<Shared>();
        {
            std::lock_guard<std::mutex> kGuard(kJobLock);
            if (bStop)
                return false;
            kJobs.emplace_back([pkShared, kJob = std::move(kJob)] {
                // The job fills a vector of its own and takes the lock only to publish. Holding
                // the lock while the job runs would keep wait_for from returning at its deadline,
                // as it must get the lock back first.
                std::vector<uint8_t> kData;
                const bool bResult = kJob(&kData);
                std::lock_guard<std::mutex> kGuard(pkShared->kLock);
                pkShared->bResult = bResult;
                pkShared->kData = std::move(kData);
                pkShared->bFinished = true;
                pkShared->kDone.notify_all();
            });
        }
        Wake();
        std::unique_lock<std::mutex> kWait(pkShared->kLock);
        // The predicate covers a job that finished before the wait began. A timeout does not
        // cancel the job: it stays queued or running and can still change the clipboard after the
        // caller was told false.
        if (!pkShared->kDone.wait_for(kWait, kJobDeadline, [&] { return pkShared->bFinished; }))
            return false;
        // On failure the caller's vector is left as it was.
        if (pkOut && pkShared->bResult)
            *pkOut = std::move(pkShared->kData);
        return pkShared->bResult;
    }

    void ServiceLoop()
    {
        for (;;)
        {
            std::deque<std::function<void()>> kPending;
            {
                std::lock_guard<std::mutex> kGuard(kJobLock);
                if (bStop)
                    return;
                // The jobs are taken out under the lock and run without it, so other threads can
                // queue more while a slow one waits for an answer.
                kPending.swap(kJobs);
            }
            for (auto& kJob : kPending)
                kJob();
            DrainEvents(nullptr);

            pollfd akFds[2] = {{ConnectionNumber(pkDisplay), POLLIN, 0}, {iWakeFd, POLLIN, 0}};
            // Xlib may already have read events into its own queue, where poll can't see them, so
            // it sleeps only when that queue is empty. If poll is skipped, revents stays 0 and the
            // wake counter is kept for a later round.
            if (XPending(pkDisplay) == 0)
                poll(akFds, 2, 250);
            if (akFds[1].revents & POLLIN)
            {
                // The read resets the counter to 0. Several wakes may merge into one, which is
                // enough because the next round takes the whole job queue.
                uint64_t uiCount = 0;
                [[maybe_unused]] const ssize_t iRead = read(iWakeFd, &uiCount, sizeof(uiCount));
            }
        }
    }

    // Handles queued events; a selection answer for this window is returned through *pkNotify.
    bool DrainEvents(XSelectionEvent* pkNotify)
    {
        // Used by the loop and by Fetch, so other programs are still answered while a job waits
        // for its own data. Only the first matching answer is kept; with a null pkNotify, late
        // answers are thrown away.
        bool bGotNotify = false;
        while (XPending(pkDisplay) > 0)
        {
            XEvent kEvent;
            XNextEvent(pkDisplay, &kEvent);
            switch (kEvent.type)
            {
            case SelectionRequest:
                Answer(kEvent.xselectionrequest);
                break;
            case SelectionClear:
                // Another program has taken the clipboard, so the data held for serving is out of
                // date.
                if (kEvent.xselectionclear.selection == uiClipboard)
                {
                    bOwner = false;
                    kServed.clear();
                }
                break;
            case SelectionNotify:
                if (pkNotify && !bGotNotify && kEvent.xselection.requestor == uiWindow)
                {
                    *pkNotify = kEvent.xselection;
                    bGotNotify = true;
                }
                break;
            default:
                break;
            }
        }
        return bGotNotify;
    }

    void Answer(const XSelectionRequestEvent& kRequest)
    {
        XSelectionEvent kReply = {};
        kReply.type = SelectionNotify;
        kReply.display = kRequest.display;
        kReply.requestor = kRequest.requestor;
        kReply.selection = kRequest.selection;
        kReply.target = kRequest.target;
        kReply.time = kRequest.time;
        // None tells the requestor that it was refused. A reply goes out in every case, as the
        // requestor would otherwise wait for one until it gave up.
        kReply.property = None;

        // Old clients name no property: the target is used.
        const Atom uiProperty = kRequest.property != None ? kRequest.property : kRequest.target;
        if (bOwner && kRequest.selection == uiClipboard)
        {
            if (kRequest.target == uiTargets)
            {
                std::vector<long> kAtoms;
                // The list names TARGETS itself besides the held formats: with two formats held,
                // three atoms are sent.
                kAtoms.push_back(static_cast<long>(uiTargets));
                for (const auto& kEntry : kServed)
                    kAtoms.push_back(static_cast<long>(kEntry.first));
                XChangeProperty(pkDisplay, kRequest.requestor, uiProperty, XA_ATOM, 32,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(kAtoms.data()),
                                static_cast<int>(kAtoms.size()));
                kReply.property = uiProperty;
            }
            else
            {
                const auto kFound = kServed.find(kRequest.target);
                // An item too big for one request is refused instead of being sent in pieces.
                if (kFound != kServed.end() && kFound->second.kBytes.size() <= uiMaxRequestBytes)
                {
                    WriteProperty(kRequest.requestor, uiProperty, kFound->second);
                    kReply.property = uiProperty;
                }
            }
        }
        XEvent kEvent = {};
        kEvent.xselection = kReply;
        // Must follow the property write, because the requestor reads the property on receiving
        // this event. With an empty event mask it goes to the client that created the window.
        XSendEvent(pkDisplay, kRequest.requestor, False, NoEventMask, &kEvent);
        XFlush(pkDisplay);
    }

    void WriteProperty(Window uiTarget, Atom uiProperty, const Item& kItem)
    {
        if (kItem.iFormat == 32)
        {
            // Xlib takes format-32 data as longs.
            std::vector<long> kLongs(kItem.kBytes.size() / 4);
            // Each 4-byte unit is widened to a long: 12 stored bytes become three longs, which
            // take 24 bytes where long has 8.
            for (size_t i = 0; i < kLongs.size(); ++i)
            {
                uint32_t uiValue = 0;
                std::copy_n(kItem.kBytes.data() + i * 4, 4, reinterpret_cast<uint8_t*>(&uiValue));
                kLongs[i] = static_cast<long>(uiValue);
            }
            XChangeProperty(pkDisplay, uiTarget, uiProperty, kItem.uiType, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(kLongs.data()),
                            static_cast<int>(kLongs.size()));
            return;
        }
        // Xlib counts units, not bytes: 6 bytes of format 16 are passed as 3.
        const int iUnit = kItem.iFormat / 8;
        XChangeProperty(pkDisplay, uiTarget, uiProperty, kItem.uiType, kItem.iFormat,
                        PropModeReplace, kItem.kBytes.data(),
                        static_cast<int>(kItem.kBytes.size() / static_cast<size_t>(iUnit)));
    }

    // Asks the owner for a target and reads the answer; runs on the service thread.
    bool Fetch(Atom uiTarget, Item* pkOut)
    {
        if (XGetSelectionOwner(pkDisplay, uiClipboard) == None)
            return false;
        // Removes what a late answer to an earlier request may have left, so it can't be read as
        // this one.
        XDeleteProperty(pkDisplay, uiWindow, uiTransfer);
        XConvertSelection(pkDisplay, uiClipboard, uiTarget, uiTransfer, uiWindow, CurrentTime);
        XFlush(pkDisplay);

        const Clock::time_point kDeadline = Clock::now() + kAnswerDeadline;
        XSelectionEvent kNotify = {};
        for (;;)
        {
            // Drained before polling, as the answer may already sit in Xlib's queue.
            if (DrainEvents(&kNotify))
                break;
            const auto kLeft =
                std::chrono::duration_cast<std::chrono::milliseconds>(kDeadline - Clock::now());
            if (kLeft.count() <= 0)
                return false;
            pollfd kFd = {ConnectionNumber(pkDisplay), POLLIN, 0};
            // The wait is cut into slices of at most 100 ms, and the deadline is checked again
            // after each.
            poll(&kFd, 1, static_cast<int>(std::min<int64_t>(kLeft.count(), 100)));
        }
        // No property means that the owner refused. Another target means a late answer to a
        // request that had already timed out.
        if (kNotify.property == None || kNotify.target != uiTarget)
            return false;

        Atom uiType = None;
        int iFormat = 0;
        unsigned long uiCount = 0;
        unsigned long uiAfter = 0;
        unsigned char* pucData = nullptr;
        // The length is in 4-byte units, so 32 MiB is asked for as 8388608. True deletes the
        // property once it has been read to its end.
        const int iStatus = XGetWindowProperty(
            pkDisplay, uiWindow, uiTransfer, 0, static_cast<long>(kMaxDataBytes / 4), True,
            AnyPropertyType, &uiType, &iFormat, &uiCount, &uiAfter, &pucData);
        if (iStatus != Success)
            return false;
        // Type INCR announces a transfer in pieces, which is not taken up, and bytes left over
        // mean data beyond the limit. Both fail whole, so no cut-off data reaches the caller.
        const bool bUsable = uiType != None && uiType != uiIncr && uiAfter == 0 &&
                             (iFormat == 8 || iFormat == 16 || iFormat == 32);
        if (bUsable)
        {
            pkOut->uiType = uiType;
            pkOut->iFormat = iFormat;
            pkOut->kBytes.clear();
            // Xlib returns format 32 as longs. They are packed to 4 bytes each, so 3 values become
            // 12 bytes, and WriteProperty reverses this.
            if (iFormat == 32)
            {
                const long* plValues = reinterpret_cast<const long*>(pucData);
                pkOut->kBytes.resize(uiCount * 4);
                for (unsigned long i = 0; i < uiCount; ++i)
                {
                    const uint32_t uiValue = static_cast<uint32_t>(plValues[i]);
                    std::copy_n(reinterpret_cast<const uint8_t*>(&uiValue), 4,
                                pkOut->kBytes.data() + i * 4);
                }
            }
            else
            {
                pkOut->kBytes.assign(pucData, pucData + uiCount * static_cast<unsigned long>(iFormat / 8));
            }
        }
        if (pucData)
            XFree(pucData);
        return bUsable;
    }

    bool FetchTargets(std::vector<Atom>* pkOut)
    {
        Item kItem;
        if (!Fetch(uiTargets, &kItem) || kItem.iFormat != 32)
            return false;
        pkOut->resize(kItem.kBytes.size() / 4);
        for (size_t i = 0; i < pkOut->size(); ++i)
        {
            uint32_t uiValue = 0;
            std::copy_n(kItem.kBytes.data() + i * 4, 4, reinterpret_cast<uint8_t*>(&uiValue));
            (*pkOut)[i] = uiValue;
        }
        return true;
    }

    std::string AtomName(Atom uiAtom)
    {
        char* pcName = XGetAtomName(pkDisplay, uiAtom);
        if (!pcName)
            return {};
        std::string kName(pcName);
        XFree(pcName);
        return kName;
    }

    // Before taking the clipboard from another program, copies what it offers apart from
    // the target left out.
    void CopyOtherOwnersData(Atom uiLeftOut)
    {
        // Cleared even if the target list can't be had, so data from an earlier ownership is not
        // served again.
        kServed.clear();
        std::vector<Atom> kTargets;
        if (!FetchTargets(&kTargets))
            return;
        const Clock::time_point kStop = Clock::now() + kCopyBudget;
        for (const Atom uiTarget : kTargets)
        {
            if (Clock::now() > kStop)
                break;
            // The test for None has to come before AtomName: asking X for the name of None is a
            // protocol error, and Xlib's default handler ends the program on one.
            if (uiTarget == uiLeftOut || uiTarget == None || IsBookkeepingTarget(AtomName(uiTarget)))
                continue;
            Item kItem;
            // A format that can't be fetched is skipped, so the copy may be partial.
            if (Fetch(uiTarget, &kItem))
                kServed[uiTarget] = std::move(kItem);
        }
    }

    bool TakeOwnership()
    {
        XSetSelectionOwner(pkDisplay, uiClipboard, uiWindow, CurrentTime);
        XFlush(pkDisplay);
        // XSetSelectionOwner reports no failure, so the owner is asked back. If another program
        // got in between, the copied data is dropped.
        bOwner = XGetSelectionOwner(pkDisplay, uiClipboard) == uiWindow;
        if (!bOwner)
            kServed.clear();
        return bOwner;
    }

    bool StillOwner()
    {
        // Handles a SelectionClear that has already arrived, which may turn bOwner false.
        DrainEvents(nullptr);
        return bOwner;
    }

    // False makes the server create the atom if the name is new, so names not seen before work
    // too.
    Atom Intern(const std::string& kName) { return XInternAtom(pkDisplay, kName.c_str(), False); }
};

X11Clipboard::X11Clipboard(std::unique_ptr<Impl> pkImpl) : m_pkImpl(std::move(pkImpl)) {}

X11Clipboard::~X11Clipboard() = default;

std::unique_ptr<X11Clipboard> X11Clipboard::Connect(const char* pcDisplayName)
{
    auto pkImpl = std::make_unique<Impl>();
    pkImpl->pkDisplay = XOpenDisplay(pcDisplayName);
    if (!pkImpl->pkDisplay)
        return nullptr;
    Display* pkDisplay = pkImpl->pkDisplay;
    // Early returns from here on rely on the Impl destructor to close what is already open.
    pkImpl->iWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (pkImpl->iWakeFd < 0)
        return nullptr;
    // Never mapped, so nothing appears on screen. The window owns the selection and holds the
    // property that Fetch receives data in.
    pkImpl->uiWindow = XCreateSimpleWindow(pkDisplay, DefaultRootWindow(pkDisplay), 0, 0, 1, 1,
                                           0, 0, 0);
    pkImpl->uiClipboard = XInternAtom(pkDisplay, "CLIPBOARD", False);
    pkImpl->uiTargets = XInternAtom(pkDisplay, "TARGETS", False);
    pkImpl->uiIncr = XInternAtom(pkDisplay, "INCR", False);
    pkImpl->uiTransfer = XInternAtom(pkDisplay, "MAROVA_CLIPBOARD_TRANSFER", False);
    // The extended size is 0 when the server lacks big requests. Both sizes count 4-byte units:
    // 65535 of them leave 65535 * 4 - 1024 = 261116 bytes for data.
    long lMaxWords = XExtendedMaxRequestSize(pkDisplay);
    if (lMaxWords == 0)
        lMaxWords = XMaxRequestSize(pkDisplay);
    // Room for the request's own header.
    pkImpl->uiMaxRequestBytes =
        std::min(kMaxDataBytes, static_cast<size_t>(lMaxWords) * 4 - 1024);
    XFlush(pkDisplay);

    Impl* pkRaw = pkImpl.get();
    // Started last, since the thread reads the fields above without a lock. The raw pointer stays
    // good when pkImpl is moved, because only the ownership moves and ~Impl joins the thread.
    pkImpl->kThread = std::thread([pkRaw] { pkRaw->ServiceLoop(); });
    return std::unique_ptr<X11Clipboard>(new X11Clipboard(std::move(pkImpl)));
}

bool X11Clipboard::OwnsClipboard()
{
    Impl* pkImpl = m_pkImpl.get();
    // False also covers a job that did not finish in time.
    return pkImpl->Run([pkImpl](std::vector<uint8_t>*) { return pkImpl->StillOwner(); });
}

bool X11Clipboard::Read(const std::string& kName, std::vector<uint8_t>* pkOut)
{
    // Cleared first, so a failed read leaves the caller an empty vector.
    pkOut->clear();
    Impl* pkImpl = m_pkImpl.get();
    return pkImpl->Run(
        [pkImpl, kName](std::vector<uint8_t>* pkData) {
            const Atom uiAtom = pkImpl->Intern(kName);
            // Our own data comes straight from kServed, with no round trip and without the size
            // limit that Answer applies.
            if (pkImpl->StillOwner())
            {
                const auto kFound = pkImpl->kServed.find(uiAtom);
                if (kFound == pkImpl->kServed.end())
                    return false;
                *pkData = kFound->second.kBytes;
                return true;
            }
            Item kItem;
            if (!pkImpl->Fetch(uiAtom, &kItem))
                return false;
            *pkData = std::move(kItem.kBytes);
            return true;
        },
        pkOut);
}

bool X11Clipboard::Offers(const std::string& kName)
{
    Impl* pkImpl = m_pkImpl.get();
    return pkImpl->Run([pkImpl, kName](std::vector<uint8_t>*) {
        const Atom uiAtom = pkImpl->Intern(kName);
        if (pkImpl->StillOwner())
            return pkImpl->kServed.count(uiAtom) != 0;
        std::vector<Atom> kTargets;
        // A target list that can't be fetched counts as not offered.
        return pkImpl->FetchTargets(&kTargets) &&
               std::find(kTargets.begin(), kTargets.end(), uiAtom) != kTargets.end();
    });
}

bool X11Clipboard::Place(const std::string& kName, const std::vector<uint8_t>& kBytes)
{
    if (kBytes.size() > kMaxDataBytes)
        return false;
    Impl* pkImpl = m_pkImpl.get();
    // Name and bytes are captured by value, since the job may outlive the caller's wait.
    return pkImpl->Run([pkImpl, kName, kBytes](std::vector<uint8_t>*) {
        const Atom uiAtom = pkImpl->Intern(kName);
        if (!pkImpl->StillOwner())
        {
            // Must come before TakeOwnership: afterwards a request for these formats would reach
            // this object instead of the program that has them. The format about to be placed is
            // left out, as its data is replaced below.
            pkImpl->CopyOtherOwnersData(uiAtom);
            if (!pkImpl->TakeOwnership())
                return false;
        }
        // While the clipboard stays ours, further calls add to the set and the same name replaces
        // its entry. Call Empty first to start from nothing.
        Item& kItem = pkImpl->kServed[uiAtom];
        kItem.uiType = uiAtom;
        kItem.iFormat = 8;
        kItem.kBytes = kBytes;
        return true;
    });
}

bool X11Clipboard::Remove(const std::string& kName)
{
    Impl* pkImpl = m_pkImpl.get();
    return pkImpl->Run([pkImpl, kName](std::vector<uint8_t>*) {
        const Atom uiAtom = pkImpl->Intern(kName);
        if (pkImpl->StillOwner())
        {
            // Ownership is kept even when this was the last format.
            pkImpl->kServed.erase(uiAtom);
            return true;
        }
        std::vector<Atom> kTargets;
        // If the format isn't offered, or the list can't be fetched, the call reports success and
        // leaves the other program's clipboard alone.
        if (!pkImpl->FetchTargets(&kTargets) ||
            std::find(kTargets.begin(), kTargets.end(), uiAtom) == kTargets.end())
            return true;
        // Another owner's data can't be edited in place, so the rest is copied and the clipboard
        // taken over without this format.
        pkImpl->CopyOtherOwnersData(uiAtom);
        return pkImpl->TakeOwnership();
    });
}

bool X11Clipboard::Empty()
{
    Impl* pkImpl = m_pkImpl.get();
    return pkImpl->Run([pkImpl](std::vector<uint8_t>*) {
        // Taking ownership with nothing held is what empties the clipboard: other programs then
        // see only TARGETS offered.
        pkImpl->kServed.clear();
        return pkImpl->TakeOwnership();
    });
}
}
