#include "client/states/DelayedCall.h"

#include "client/app/framework/PgFrameWork.h"

#include <algorithm>

DelayedCall::~DelayedCall()
{
    DelayedCallList::Get().Remove(this);
}

void DelayedCall::Arm(float fDelaySeconds)
{
    DelayedCallList& kList = DelayedCallList::Get();
    m_fFireTime = kList.GetTime() + fDelaySeconds;
    // Listed once: arming again moves the call to the end with its new time.
    kList.Remove(this);
    kList.Add(this);
}

void DelayedCall::Disarm()
{
    DelayedCallList::Get().Remove(this);
}

bool DelayedCall::IsArmed() const
{
    return DelayedCallList::Get().Contains(this);
}

DelayedFrameWorkMessage::DelayedFrameWorkMessage(float fDelaySeconds, int32_t iMessageId, PgFrameWork* pkTarget)
    : m_pkTarget(pkTarget), m_iMessageId(iMessageId)
{
    Arm(fDelaySeconds);
}

void DelayedFrameWorkMessage::Fire()
{
    if (m_pkTarget != nullptr)
        m_pkTarget->PostFrameWorkMessage(static_cast<uintptr_t>(static_cast<uint32_t>(m_iMessageId)), 0, 0);
    delete this;
}

void DelayedFrameWorkMessage::OnDropped()
{
    delete this;
}

DelayedCallList& DelayedCallList::Get()
{
    static DelayedCallList s_kList;
    return s_kList;
}

void DelayedCallList::Update(float fTime)
{
    m_fTime = fTime;
    // The calls due now, taken out first: a fired call may arm, disarm or delete any call.
    struct Due
    {
        DelayedCall* pkCall;
        uint64_t uiArming;
    };
    std::vector<Due> kDue;
    for (DelayedCall* pkCall : m_kCalls)
        if (pkCall->GetFireTime() <= fTime)
            kDue.push_back(Due{pkCall, pkCall->m_uiArming});
    for (const Due& kEntry : kDue)
    {
        // A call destroyed, disarmed or armed again by an earlier one in this round is skipped
        // (its arming no longer matches, or it is no longer listed).
        auto it = std::find(m_kCalls.begin(), m_kCalls.end(), kEntry.pkCall);
        if (it == m_kCalls.end() || (*it)->m_uiArming != kEntry.uiArming)
            continue;
        m_kCalls.erase(it);
        kEntry.pkCall->Fire();
    }
}

void DelayedCallList::Clear()
{
    std::vector<DelayedCall*> kDropped;
    kDropped.swap(m_kCalls);
    for (DelayedCall* pkCall : kDropped)
        pkCall->OnDropped();
}

void DelayedCallList::Reset()
{
    Clear();
    m_fTime = 0.0f;
}

bool DelayedCallList::Contains(const DelayedCall* pkCall) const
{
    return std::find(m_kCalls.begin(), m_kCalls.end(), pkCall) != m_kCalls.end();
}

void DelayedCallList::Add(DelayedCall* pkCall)
{
    pkCall->m_uiArming = ++m_uiArmings;
    m_kCalls.push_back(pkCall);
}

void DelayedCallList::Remove(DelayedCall* pkCall)
{
    auto it = std::find(m_kCalls.begin(), m_kCalls.end(), pkCall);
    if (it != m_kCalls.end())
        m_kCalls.erase(it);
}
