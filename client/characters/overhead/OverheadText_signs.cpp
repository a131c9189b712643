// The store signs of the overhead texts: who gets one (the open stores nearest to the camera),
// what it says, its colour while hovered, where it sits and when it goes.
#include "client/characters/overhead/OverheadText.h"

#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/screen/NiScreenElements.h"

#include <algorithm>

namespace
{
// Keys for GetTextByHash: the first gives the sign's pattern, the other two the kind of store that
// fills its second argument.
constexpr uint32_t kTextSign = 0x4A88AF73;
constexpr uint32_t kTextHouseStore = 0xF5D4F4C6;
constexpr uint32_t kTextPlainStore = 0xA9E104B5;
// A composed text is cut twice, to 259 bytes in ShowStoreSign and then to 255 in SetSignText, so
// no more than 255 bytes reach the sign.
constexpr size_t kMaxSignText = 259;
constexpr size_t kMaxSavedText = 255;
constexpr float kSignOffsetX = 114.0f;
constexpr float kSignOffsetY = 76.0f;
constexpr float kMainSignOffsetY = 84.0f;

void SignPointerPosition(int32_t& riX, int32_t& riY)
{
    const auto& kHook = OverheadText::GetHooks().kPointer;
    if (kHook)
        kHook(riX, riY);
    else
    {
        riX = UiWindowManager::Get().GetPointerX();
        riY = UiWindowManager::Get().GetPointerY();
    }
}
}  // namespace

// The title ends at its first zero byte, so a first byte of zero gives an empty title, which
// ShowStoreSign tests for.
std::string OverheadText::StoreTitleOf(const Char& kOwner)
{
    // Seven 32-bit values and the last value's byte: 29 bytes, little-endian as received.
    char acTitle[kStoreTitleLength + 1] = {};
    for (uint32_t i = 0; i < 7; ++i)
    {
        const uint32_t uiValue = kOwner.GetHouseValue(i);
        // The lowest byte comes first: a value of 0x64636261 writes "abcd".
        for (uint32_t b = 0; b < 4; ++b)
            acTitle[i * 4 + b] = static_cast<char>((uiValue >> (8 * b)) & 0xFF);
    }
    acTitle[28] = static_cast<char>(kOwner.GetHouseLastValue());
    return std::string(acTitle);
}

StoreSign* OverheadText::FindStoreSign(uint16_t usOwner) const
{
    return FindElement(m_kSigns, usOwner);
}

void OverheadText::RemoveStoreSign(StoreSign* pkSign)
{
    RemoveElement(m_kSigns, pkSign);
}

void OverheadText::RemoveStoreSignOf(uint16_t usOwner)
{
    if (StoreSign* pkSign = FindStoreSign(usOwner))
        RemoveStoreSign(pkSign);
}

// The hovered sign is known by its address and shows its own m_uiColor, which UpdateStoreSigns
// sets to white. Other signs follow the owner's house flag, and a sign whose owner is gone takes
// the plain colour.
uint32_t OverheadText::SignTextColour(const StoreSign& kSign) const
{
    if (&kSign == m_pkHoveredSign)
        return kSign.m_uiColor;
    const Char* pkOwner = CharMgr::Get().FindByHandle(kSign.m_usKey);
    return pkOwner != nullptr && pkOwner->GetHouseFlag() ? kHouseSignColour : kSignColour;
}

void OverheadText::SetSignText(StoreSign& rkSign, const std::string& kText)
{
    // substr builds a new string before the assignment, so a caller may pass the sign's own
    // m_kSavedText, as UpdateStoreSigns does.
    rkSign.m_kSavedText = kText.substr(0, kMaxSavedText);
    rkSign.m_kText = rkSign.m_kSavedText;
    if (CharMgr::Get().FindByHandle(rkSign.m_usKey) == nullptr)
        return;
    DrawElementText(m_kSigns, rkSign, 0);
}

// Range is measured from m_pkLastCamera, which SelectStoreSigns stores before it calls here. An
// owner that already has a sign keeps it and gets its text and time renewed.
StoreSign* OverheadText::ShowStoreSign(uint16_t usOwner)
{
    Char* pkOwner = CharMgr::Get().FindByHandle(usOwner);
    if (!IsInitialised() || pkOwner == nullptr || DistanceFromCamera(pkOwner->GetPosition(), m_pkLastCamera) > kMaxDistance)
        return nullptr;
    StoreSign* pkSign = FindStoreSign(usOwner);
    if (pkSign == nullptr)
    {
        // When every cell is taken the oldest sign gives way.
        pkSign = CreateElementInOldestCell(m_kSigns, usOwner);
        if (pkSign == nullptr)
            return nullptr;
    }
    const std::string kTitle = StoreTitleOf(*pkOwner);
    // The title goes on a second line; without one the line break is left out too.
    const std::string kTail = kTitle.empty() ? std::string() : "\n " + kTitle;
    const char* pcKind = GetTextByHash(pkOwner->GetHouseFlag() ? kTextHouseStore : kTextPlainStore);
    std::string kText = FormatTableText(GetTextByHash(kTextSign), {pkOwner->GetName(), pcKind, kTail});
    if (kText.size() > kMaxSignText)
        kText.resize(kMaxSignText);
    SetSignText(*pkSign, kText);
    pkSign->m_fShownTime = m_fFrameTime;
    return pkSign;
}

// Reorders the caller's vector: the nearest owners, up to kMaxStoreSigns, come first in order of
// distance, and the rest follow in no set order. An empty list leaves the standing signs to
// UpdateStoreSigns.
void OverheadText::SelectStoreSigns(std::vector<Char*>& rkOwners, const NiCamera* pkCamera)
{
    m_pkLastCamera = pkCamera;
    if (rkOwners.empty())
        return;
    const size_t uiSelected = std::min(kMaxStoreSigns, rkOwners.size());
    std::partial_sort(rkOwners.begin(), rkOwners.begin() + static_cast<std::ptrdiff_t>(uiSelected), rkOwners.end(),
                      [this, pkCamera](const Char* pkA, const Char* pkB) {
                          return DistanceFromCamera(pkA->GetPosition(), pkCamera) <
                                 DistanceFromCamera(pkB->GetPosition(), pkCamera);
                      });
    const auto kFirst = rkOwners.begin();
    const auto kEnd = rkOwners.begin() + static_cast<std::ptrdiff_t>(uiSelected);
    // Signs outside the selection go before new ones are made, so that their cells are free and
    // ShowStoreSign need not push out a sign that is still wanted. Signs without an owner are left
    // to UpdateStoreSigns.
    for (auto kIt = m_kSigns.kElements.begin(); kIt != m_kSigns.kElements.end();)
    {
        StoreSign* pkSign = (kIt++)->get();
        const Char* pkOwner = CharMgr::Get().FindByHandle(pkSign->m_usKey);
        if (pkOwner != nullptr && std::find(kFirst, kEnd, pkOwner) == kEnd)
            RemoveStoreSign(pkSign);
    }
    for (auto kIt = kFirst; kIt != kEnd; ++kIt)
        if (FindStoreSign((*kIt)->GetHandle()) == nullptr)
            ShowStoreSign((*kIt)->GetHandle());
}

// The owner must exist, since it is dereferenced unchecked; UpdateStoreSigns tests it just before
// the call. A sign that could not be placed takes no part in the hover test.
void OverheadText::PlaceStoreSign(StoreSign& rkSign, const NiCamera* pkCamera)
{
    const Char* pkOwner = CharMgr::Get().FindByHandle(rkSign.m_usKey);
    const bool bMain = pkOwner == static_cast<const Char*>(g_PKMAINCHAR);
    if (!PlaceElement(rkSign, rkSign.m_spQuad.get(), NamePlatePosOf(*pkOwner), 3.0f, kSignOffsetX,
                      bMain ? kMainSignOffsetY : kSignOffsetY, pkCamera, 0.0f))
        return;
    int32_t iMouseX = 0;
    int32_t iMouseY = 0;
    SignPointerPosition(iMouseX, iMouseY);
    if (IsHoverNearer(rkSign, iMouseX, iMouseY, m_pkHoveredSign))
    {
        m_pkHoveredSign = &rkSign;
        rkSign.m_bHover = true;
    }
}

void OverheadText::UpdateStoreSigns(float fTime, const NiCamera* pkCamera)
{
    // The iterator moves on before the removal, which would otherwise invalidate it.
    for (auto kIt = m_kSigns.kElements.begin(); kIt != m_kSigns.kElements.end();)
    {
        StoreSign* pkSign = (kIt++)->get();
        const Char* pkOwner = CharMgr::Get().FindByHandle(pkSign->m_usKey);
        if (!pkSign->m_bKeep || pkOwner == nullptr || !pkOwner->IsActMode5())
            RemoveStoreSign(pkSign);
    }
    for (const auto& spSign : m_kSigns.kElements)
    {
        StoreSign& rkSign = *spSign;
        rkSign.m_uiColor = 0xFFFFFF;
        const Char* pkOwner = CharMgr::Get().FindByHandle(rkSign.m_usKey);
        if (pkOwner == nullptr || DistanceFromCamera(pkOwner->GetPosition(), pkCamera) > kMaxDistance)
        {
            // Only marked here, because removing an element would break the range loop; the first
            // loop of the next call takes it away.
            rkSign.m_bKeep = false;
            continue;
        }
        PlaceStoreSign(rkSign, pkCamera);
        rkSign.m_spQuad->Update(fTime, true);
        // A sign that loses the hover to a later one in this same loop has already passed this
        // test, so its text is restored on the next call.
        if (rkSign.m_bHover && &rkSign != m_pkHoveredSign)
        {
            rkSign.m_bHover = false;
            SetSignText(rkSign, rkSign.m_kSavedText);
        }
    }
}
