#pragma once
// Deferred character events: results the server reports together with a kill (the item a
// monster drops, experience, level-ups, a name notice) wait in one program-wide queue until the
// character they are tied to is no longer a living monster on screen, so they never show before
// the kill itself. Once per frame ProcessAll applies every event whose character is gone, is a
// player or an NPC, or has no HP left; the others keep waiting in queue order.
//
// Payloads are owned copies: a level-up keeps the 228-byte status block only when the message
// held it whole (otherwise only the level is applied). What the events reach beyond the
// characters (effects, texts, sounds, the ground items) goes through DeferredEventHooks; an unset
// hook does nothing. Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <span>
#include <string>

class Char;

struct DeferredEventHooks
{
    // An effect attached to the character's root at the frame time.
    std::function<void(Char* pkChar, const char* pcEffect)> kAttachEffect;
    // A text for the sink (event 24: system message, 25: notice).
    std::function<void(uint32_t uiSinkEvent, const std::string& kText)> kShowText;
    std::function<void(uint32_t uiSound)> kPlayInterfaceSound;
    // The 16-byte ground-item record placed on the ground; the drop sound at the dropper.
    std::function<void(std::span<const uint8_t> kRecord)> kAddGroundItem;
    std::function<void(std::span<const uint8_t> kRecord, Char* pkDropper)> kPlayDropSound;
};

enum DeferredEventKind : int32_t
{
    kDeferredOwnLevelUp = 1,
    kDeferredItemDrop = 2,
    kDeferredExpGain = 3,
    kDeferredOtherLevelUp = 4,
    kDeferredNameNotice = 5,
};

class DeferredEvent
{
public:
    DeferredEvent(uint16_t usHandle, int32_t iKind) : m_usHandle(usHandle), m_iKind(iKind) {}
    virtual ~DeferredEvent() = default;
    virtual void Apply() = 0;
    virtual bool Matches(uint16_t /*usKey*/) const { return false; }

    uint16_t GetHandle() const { return m_usHandle; }
    int32_t GetKind() const { return m_iKind; }

private:
    uint16_t m_usHandle;
    int32_t m_iKind;
};

class DeferredEventQueue
{
public:
    static constexpr size_t kStatusBlockSize = 228;
    static constexpr size_t kItemDropSize = 16;
    // Text keys of the stat lines, the experience line and the name notice.
    static constexpr uint32_t kTextStr = 0xE70707EA;
    static constexpr uint32_t kTextCon = 0x93F7FDF7;
    static constexpr uint32_t kTextDex = 0xD8F807F0;
    static constexpr uint32_t kTextInt = 0xE1FD07EC;
    static constexpr uint32_t kTextMen = 0xDC0B07EB;
    static constexpr uint32_t kTextExp = 0xE0EB073C;
    static constexpr uint32_t kTextNameNotice = 0xD0483643;

    static DeferredEventQueue& Get();
    static DeferredEventHooks& GetHooks();

    // Kind 1: the level and, when the message held it whole, the status block (else empty).
    void QueueOwnLevelUp(uint8_t ucLevel, uint16_t usHandle, std::span<const uint8_t> kStatus);
    // Kind 2: a 16-byte record (item key at 0, dropper's handle at 12); a shorter one is dropped.
    bool QueueItemDrop(std::span<const uint8_t> kRecord);
    void QueueExpGain(uint32_t uiAmount, uint16_t usHandle);
    // Kind 4: the character of the low 16 bits levels up once the one of the high 16 bits is done.
    void QueueOtherLevelUp(uint16_t usLevelling, uint16_t usWaitFor);
    // Kind 5: not kept when the character is missing or a monster.
    bool QueueNameNotice(uint16_t usHandle);

    // Applies and frees every event whose character no longer holds it back, in queue order.
    void ProcessAll();
    void Clear();
    // For every event of the kind that matches the key: the answer becomes true and, with
    // bRemove, the event is freed unapplied. Writes its debug lines.
    bool RemoveMatching(int32_t iKind, uint16_t usKey, bool bRemove);
    size_t GetCount() const { return m_kEvents.size(); }

private:
    DeferredEventQueue() = default;
    std::list<std::unique_ptr<DeferredEvent>> m_kEvents;
};
