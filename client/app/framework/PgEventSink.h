#pragma once
// The six-operation event interface that windows and game states share. A sink may have an
// owner (another sink, not owned) that hears its events first, and keeps a free 32-bit tag.
// The base leaves OnEvent, BroadcastDown and BubbleUp empty; windows give BroadcastDown and
// BubbleUp their tree walks, and windows and game states override OnEvent.
//
// Event data is pointer-sized: it often carries the address of a record. Main thread only.
#include <cstdint>

class PgEventSink
{
public:
    PgEventSink() = default;
    virtual ~PgEventSink() = default;
    PgEventSink(const PgEventSink&) = default;
    PgEventSink& operator=(const PgEventSink&) = default;

    // Stores the owner (not owned; may be null).
    virtual void SetOwner(PgEventSink* pkOwner) { m_pkOwner = pkOwner; }
    // The owner's OnEvent when there is an owner, then this sink's OnEvent.
    virtual void SendEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender);
    // Stores the tag.
    virtual void SetTag(int32_t iTag) { m_iTag = iTag; }
    virtual void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) {}
    virtual void BroadcastDown(int iKind, uintptr_t uiData, PgEventSink* pkSender) {}
    virtual void BubbleUp(int iKind, uintptr_t uiData, PgEventSink* pkSender) {}

    // The owner's SendEvent(kind, data, this) when there is an owner; then phase 0: the owner's
    // and this sink's BroadcastDown, phase 1: the owner's and this sink's BubbleUp, each with
    // (kind, data, this); any other phase: nothing more.
    void DispatchPhase(int iKind, uintptr_t uiData, int iPhase);

    PgEventSink* GetOwner() const { return m_pkOwner; }
    int32_t GetTag() const { return m_iTag; }

private:
    PgEventSink* m_pkOwner = nullptr;
    int32_t m_iTag = 0;
};
