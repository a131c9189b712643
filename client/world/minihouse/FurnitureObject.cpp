/*
 * Keeps the furniture placed in a house and works out how much life a furniture item has left.
 * FurnitureMap owns the pieces by handle; a piece owns its model clones by slot and points at the
 * one in use, whose scene root the map moves, turns and attaches. Removal may take several steps:
 * Remove starts an animation, AnyRemovalFinished advances the pieces and reports an ending,
 * FindFinishedRemoval names the piece, and RemoveNow deletes it. The durability functions at the
 * end use no pieces, only raw item record bytes and the table rows.
 */
#include "client/world/minihouse/FurnitureObject.h"

#include "client/world/minihouse/MiniHouseNames.h"
#include "client/world/minihouse/MiniHouseRows.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>

namespace
{
void LogSeatRemoval(int32_t iHandle, uint16_t usChar, uint8_t ucActPos)
{
    char acLine[96];
    std::snprintf(acLine, sizeof(acLine), "!!!!!!!Del---Object seats %d. char=%d. ActPos = %d\n", iHandle,
                  static_cast<int>(usChar), static_cast<int>(ucActPos));
    os::OutputDebugStringA(acLine);
}
}  // namespace

// ---- FurnitureObject ---------------------------------------------------------------------------

FurnitureObject::~FurnitureObject()
{
    // The models are cleared while the map still owns them; m_pkCurrent points into this map and
    // must not be used afterwards.
    for (auto& kEntry : m_kModels)
        if (kEntry.second)
            kEntry.second->Clear();
    m_kModels.clear();
    m_kSeats.clear();
}

int32_t FurnitureObject::UpdateAnimation(float fTime)
{
    if (m_pkCurrent == nullptr || !m_pkCurrent->IsActor())
        return 0;
    // Any answer of the chain other than the removal kind is folded into 1, so callers have three
    // results to tell apart.
    return m_kAnimation.Update(fTime, m_pkCurrent->GetDirector()) == minihouse_rows::kKindRemoval
               ? minihouse_rows::kKindRemoval
               : 1;
}

int32_t FurnitureObject::Init(int32_t iHandle, const ResModelElement* pkResource, uint32_t uiPlacementBytes,
                              const std::string& kName, int32_t iOwnerValue)
{
    if (pkResource == nullptr)
        return 4;
    m_kName = kName;
    m_iHandle = iHandle;
    m_iOwnerValue = iOwnerValue;
    // The low byte is the wall flag, the next the floor flag and the third the roof flag:
    // 0x00010200 gives wall 0, floor 2, roof 1. The top byte is dropped.
    m_usWallFloor = static_cast<uint16_t>(uiPlacementBytes & 0xFFFF);
    m_ucRoof = static_cast<uint8_t>((uiPlacementBytes >> 16) & 0xFF);
    m_uiItemId = pkResource->GetItemId();
    MiniHouseFurnitureRow kRow;
    // An item without a furniture row is still accepted; its row id is just -1.
    m_iRowId = minihouse_rows::FindFurnitureOfItem(static_cast<uint16_t>(m_uiItemId), kRow) ? kRow.usId : -1;
    m_kSeats.clear();
    auto spBase = std::make_unique<ResNIFElement>();
    // The clone is given the piece's own name, by which FindHandleByRootName later tells the
    // pieces apart.
    if (!spBase->Clone(pkResource, m_kName.c_str()))
        return 3;
    if (!AddModel(1, std::move(spBase)))
        return 5;
    // Selecting variant 1 sets m_pkCurrent; until then the animation calls return 0 and
    // GetRootNode returns null.
    SetVariant(1);
    return 1;
}

bool FurnitureObject::AddModel(int32_t iSlot, std::unique_ptr<ResNIFElement> spModel)
{
    // A refused model is destroyed on return, because the function already owns it.
    if (!spModel || iSlot < 0 || iSlot >= kSlotCount)
        return false;
    m_kModels[iSlot] = std::move(spModel);
    return true;
}

int32_t FurnitureObject::VariantToSlot(int32_t iVariant)
{
    // Variants 0 and 1 share the base model in slot 1, and variants 3 and 4 share slot 3. Other
    // numbers are used as the slot directly.
    if (iVariant == 0)
        return 1;
    if (iVariant == 4)
        return 3;
    return iVariant;
}

ResNIFElement* FurnitureObject::GetModel(int32_t iSlot) const
{
    // find is used because operator[] would insert an empty entry for a slot that was only asked
    // about.
    auto it = m_kModels.find(iSlot);
    return it != m_kModels.end() ? it->second.get() : nullptr;
}

int32_t FurnitureObject::SetVariant(int32_t iVariant)
{
    ResNIFElement* pkModel = GetModel(VariantToSlot(iVariant));
    // A variant without a model changes nothing: the old model stays current and m_iVariant keeps
    // its value.
    if (pkModel == nullptr)
        return 0;
    NiAVObject* pkNew = pkModel->GetSceneRoot();
    NiAVObject* pkOld = m_pkCurrent != nullptr ? m_pkCurrent->GetSceneRoot() : nullptr;
    // Variants that share a slot have the same root, so there is nothing to copy. Otherwise only
    // translation and rotation are carried over; the new root is not attached to the scene here.
    if (pkOld != nullptr && pkNew != nullptr && pkOld != pkNew)
    {
        pkNew->SetTranslate(pkOld->GetTranslate());
        pkNew->SetRotate(pkOld->GetRotate());
    }
    m_iVariant = iVariant;
    m_pkCurrent = pkModel;
    return 1;
}

int32_t FurnitureObject::PlayAnimation(int16_t sRowId, int16_t sPendingRowId)
{
    if (m_pkCurrent == nullptr || !m_pkCurrent->IsActor())
        return 0;
    return m_kAnimation.PlayRow(sRowId, sPendingRowId, m_pkCurrent->GetDirector()) ? 1 : 0;
}

bool FurnitureObject::HasRemovalAnimation() const
{
    MiniHouseObjAniRow kRow;
    // Only the existence of the row matters here; Remove looks it up again to get its id.
    return m_pkCurrent != nullptr && m_pkCurrent->IsActor() &&
           minihouse_rows::FindObjAni(GetItemId(), minihouse_rows::kKindRemoval, 0, kRow);
}

bool FurnitureObject::HasPlacementAnimation() const
{
    MiniHouseObjAniRow kRow;
    return m_pkCurrent != nullptr && m_pkCurrent->IsActor() &&
           minihouse_rows::FindObjAni(GetItemId(), minihouse_rows::kKindPlacement, 0, kRow);
}

namespace
{
std::string BoundedText(const char* pcText, size_t uiLimit)
{
    // strnlen stops at the limit, so the text needs no terminating zero within it. With a limit of
    // 16, a 20-character name keeps its first 16 bytes, and null gives an empty string.
    return pcText != nullptr ? std::string(pcText, strnlen(pcText, uiLimit)) : std::string();
}
}  // namespace

void FurnitureObject::SetOwnerName(const char* pcName)
{
    m_kOwnerName = BoundedText(pcName, kOwnerNameBytes);
}

void FurnitureObject::SetLabel(const char* pcLabel)
{
    m_kLabel = BoundedText(pcLabel, kLabelBytes);
}

bool FurnitureObject::IsSeatFree(uint8_t ucActPos) const
{
    return m_kSeats.find(ucActPos) == m_kSeats.end();
}

uint16_t FurnitureObject::GetSeatOccupant(uint8_t ucActPos) const
{
    auto it = m_kSeats.find(ucActPos);
    // 0xFFFF marks a free seat, so it cannot also be told apart as a character handle.
    return it != m_kSeats.end() ? it->second : 0xFFFF;
}

void FurnitureObject::SetSeat(uint8_t ucActPos, uint16_t usCharHandle)
{
    auto it = m_kSeats.find(ucActPos);
    if (it != m_kSeats.end())
    {
        if (it->second == usCharHandle)
            return;
        // The previous occupant has to be erased first, because emplace leaves an existing key
        // untouched. Other seats held by the new character are not changed.
        LogSeatRemoval(m_iHandle, it->second, ucActPos);
        m_kSeats.erase(it);
    }
    m_kSeats.emplace(ucActPos, usCharHandle);
}

void FurnitureObject::RemoveSeatOf(uint16_t usCharHandle)
{
    for (auto it = m_kSeats.begin(); it != m_kSeats.end(); ++it)
        if (it->second == usCharHandle)
        {
            LogSeatRemoval(m_iHandle, usCharHandle, it->first);
            m_kSeats.erase(it);
            // Returning at once matters, as the erased iterator can no longer be advanced. One
            // call frees one seat, the lowest position held by the character.
            return;
        }
}

NiAVObject* FurnitureObject::GetRootNode() const
{
    return m_pkCurrent != nullptr ? m_pkCurrent->GetSceneRoot() : nullptr;
}

// ---- FurnitureMap ------------------------------------------------------------------------------

FurnitureObject* FurnitureMap::Find(int32_t iHandle) const
{
    auto it = m_kObjects.find(iHandle);
    return it != m_kObjects.end() ? it->second.get() : nullptr;
}

int32_t FurnitureMap::Create(int32_t iHandle, const ResModelElement* pkResource, uint32_t uiPlacementBytes,
                             const char* pcPrefix)
{
    // A repeated call for a known handle succeeds without looking at the other arguments, so the
    // existing piece keeps its model and flags.
    if (Find(iHandle) != nullptr)
        return 1;
    char acSuffix[16];
    // The handle makes the name distinct: prefix "Rooot" and handle 12 give "Rooot@12". The
    // longest int32_t text fits the 16 bytes.
    std::snprintf(acSuffix, sizeof(acSuffix), "@%d", iHandle);
    const std::string kName = std::string(pcPrefix != nullptr ? pcPrefix : "") + acSuffix;
    auto spObject = std::make_unique<FurnitureObject>();
    const int32_t iInit = spObject->Init(iHandle, pkResource, uiPlacementBytes, kName, -1);
    // Init's code is passed on, and since it refuses a null resource, pkResource can be used
    // freely below.
    if (iInit != 1)
        return iInit;
    auto StartPlacement = [](FurnitureObject& rkObject) {
        MiniHouseObjAniRow kRow;
        if (minihouse_rows::FindObjAni(rkObject.GetItemId(), minihouse_rows::kKindPlacement, 0, kRow))
            rkObject.PlayAnimation(static_cast<int16_t>(kRow.usId), static_cast<int16_t>(kRow.usNextRow));
    };
    if (pkResource->IsActor())
    {
        FurnitureItemRow kItem;
        // The piece is not in the map yet, so this return, like the later ones, destroys it with
        // its models.
        if (!minihouse_rows::FindItem(pkResource->GetItemId(), kItem))
            return 0;
        StartPlacement(*spObject);
    }
    for (int32_t i = 2; i <= 3; ++i)
    {
        // Alternates sit next to the model: sofa.nif gives sofa_02.nif and sofa_03.nif. The file
        // is looked up with the platform's case-insensitive paths.
        std::string kPath = pkResource->GetPath();
        InsertBeforeExtension(kPath, "_0" + std::to_string(i));
        // An unchanged path would load the base model again as its own alternate. A missing file
        // is normal and skipped, while one that exists but fails to load ends the creation with 2.
        if (kPath == pkResource->GetPath() || !os::FileExists(kPath.c_str()))
            continue;
        auto spAlternate = std::make_unique<ResNIFElement>();
        if (!spAlternate->Load(kPath, kName.c_str()))
            return 2;
        // This is read before the move, which leaves spAlternate empty.
        const bool bActor = spAlternate->IsActor();
        spObject->AddModel(i, std::move(spAlternate));
        if (bActor)
            StartPlacement(*spObject);
    }
    auto kResult = m_kObjects.emplace(iHandle, std::move(spObject));
    return kResult.second ? 1 : 5;
}

int32_t FurnitureMap::FindHandleByRootName(const NiAVObject* pkNode) const
{
    const char* pcName = pkNode != nullptr ? pkNode->GetName() : nullptr;
    for (const auto& kEntry : m_kObjects)
    {
        NiAVObject* pkRoot = kEntry.second ? kEntry.second->GetRootNode() : nullptr;
        if (pkRoot == nullptr || pkRoot->GetName() == nullptr)
        {
            os::OutputDebugStringA(pcName != nullptr ? "itObj->GetName() Error !!- findObj\n"
                                                     : "pRootName Error !!- findObj\n");
            continue;
        }
        // Whole names are compared and the lowest matching handle wins. Only the root of the model
        // in use is checked, not those of a piece's other variants.
        if (pcName != nullptr && std::strcmp(pkRoot->GetName(), pcName) == 0)
            return kEntry.first;
    }
    return -1;
}

NiAVObject* FurnitureMap::FindRootOfPicked(NiAVObject* pkNode)
{
    if (pkNode == nullptr || pkNode->GetName() == nullptr || pkNode->GetName()[0] == '\0')
        return nullptr;
    const size_t uiPrefix = std::strlen(FurnitureObject::kRootPrefix);
    // A pick usually hits a mesh deep inside the model, so the search climbs from the node itself
    // to the nearest name with the prefix: a mesh under "Rooot@12" yields that root.
    for (NiAVObject* pkAt = pkNode; pkAt != nullptr; pkAt = pkAt->GetParent())
    {
        const char* pcName = pkAt->GetName();
        if (pcName != nullptr && std::strncmp(pcName, FurnitureObject::kRootPrefix, uiPrefix) == 0)
            return pkAt;
    }
    return nullptr;
}

FurnitureObject* FurnitureMap::FindByPickedNode(NiAVObject* pkNode) const
{
    NiAVObject* pkRoot = FindRootOfPicked(pkNode);
    if (pkRoot == nullptr)
        return nullptr;
    // A root that belongs to no piece gives handle -1, which Find then looks up like any other
    // handle.
    return Find(FindHandleByRootName(pkRoot));
}

int32_t FurnitureMap::SetPosition(int32_t iHandle, const NiPoint3& kPosition)
{
    FurnitureObject* pkObject = Find(iHandle);
    if (pkObject == nullptr)
        return 8;
    NiAVObject* pkRoot = pkObject->GetRootNode();
    if (pkRoot == nullptr)
        return 2;
    pkRoot->SetTranslate(kPosition);
    return 1;
}

int32_t FurnitureMap::SetRotation(int32_t iHandle, float fAngle)
{
    FurnitureObject* pkObject = Find(iHandle);
    if (pkObject == nullptr)
        return 8;
    NiAVObject* pkRoot = pkObject->GetRootNode();
    if (pkRoot == nullptr)
        return 2;
    NiMatrix3x3 kRotate;
    kRotate.FromZAngle(fAngle);
    pkRoot->SetRotate(kRotate);
    // The update carries the new local rotation into the world transforms of the root and what
    // hangs below it.
    pkRoot->Update(0.0f, false);
    return 1;
}

int32_t FurnitureMap::Remove(int32_t iHandle)
{
    FurnitureObject* pkObject = Find(iHandle);
    if (pkObject == nullptr)
        return 8;
    if (pkObject->HasRemovalAnimation())
    {
        MiniHouseObjAniRow kRow;
        // The result needs no check, because HasRemovalAnimation has just found a row with the
        // same arguments.
        minihouse_rows::FindObjAni(pkObject->GetItemId(), minihouse_rows::kKindRemoval, 0, kRow);
        pkObject->PlayAnimation(static_cast<int16_t>(kRow.usId), -1);
        // With 14 the piece is still in the map and can be found; the caller has to delete it
        // through RemoveNow once the animation ends.
        return 14;
    }
    return RemoveNow(iHandle);
}

int32_t FurnitureMap::RemoveNow(int32_t iHandle)
{
    auto it = m_kObjects.find(iHandle);
    if (it == m_kObjects.end())
        return 8;
    // Erasing destroys the piece and its models, so pointers obtained from Find or GetRootNode
    // become invalid.
    m_kObjects.erase(it);
    return 1;
}

int32_t FurnitureMap::Attach(int32_t iHandle, NiNode* pkNode)
{
    FurnitureObject* pkObject = Find(iHandle);
    if (pkObject == nullptr || pkNode == nullptr)
        return 8;
    NiAVObject* pkRoot = pkObject->GetRootNode();
    if (pkRoot == nullptr)
        return 2;
    if (pkObject->HasPlacementAnimation())
    {
        MiniHouseObjAniRow kRow;
        minihouse_rows::FindObjAni(pkObject->GetItemId(), minihouse_rows::kKindPlacement, 0, kRow);
        pkObject->PlayAnimation(static_cast<int16_t>(kRow.usId), static_cast<int16_t>(kRow.usNextRow));
    }
    const uint32_t uiBefore = pkNode->GetChildCount();
    pkNode->AttachChild(pkRoot);
    // Success is judged by the child count: going from 3 to 4 gives 1, and any other change gives
    // 0.
    return pkNode->GetChildCount() == uiBefore + 1 ? 1 : 0;
}

FurnitureObject* FurnitureMap::FindBySeatedChar(uint16_t usCharHandle) const
{
    for (const auto& kEntry : m_kObjects)
        for (const auto& kSeat : kEntry.second->GetSeats())
            if (kSeat.second == usCharHandle)
                return kEntry.second.get();
    return nullptr;
}

bool FurnitureMap::AnyRemovalFinished(float fTime)
{
    bool bAny = false;
    // The loop does not stop at the first hit, since UpdateAnimation is also what advances a
    // piece; leaving early would hold back the rest for this step.
    for (auto& kEntry : m_kObjects)
        if (kEntry.second->UpdateAnimation(fTime) == minihouse_rows::kKindRemoval)
            bAny = true;
    return bAny;
}

FurnitureObject* FurnitureMap::FindFinishedRemoval() const
{
    for (const auto& kEntry : m_kObjects)
    {
        FurnitureObject* pkObject = kEntry.second.get();
        ResNIFElement* pkCurrent = pkObject->GetCurrent();
        if (pkCurrent == nullptr || !pkCurrent->IsActor())
            continue;
        MiniHouseObjAniRow kRow;
        if (!minihouse_rows::FindObjAni(pkObject->GetItemId(), minihouse_rows::kKindRemoval, 0, kRow))
            continue;
        NiSequenceDirector* pkDirector = pkCurrent->GetDirector();
        // Here 0 from IsSequenceFinished is the value taken as ended. The sequence id is compared
        // as well, so the end of some other animation does not count as a removal.
        if (pkDirector != nullptr && pkDirector->GetCurrentId() == static_cast<int32_t>(kRow.uiSequence) &&
            FurnitureAniState::IsSequenceFinished(pkDirector) == 0)
            return pkObject;
    }
    return nullptr;
}

bool FurnitureMap::Clear()
{
    m_kObjects.clear();
    return m_kObjects.empty();
}

// ---- Durability --------------------------------------------------------------------------------

int32_t GetItemRemainingHours(std::span<const uint8_t> kItemRecord, std::time_t tNow)
{
    constexpr size_t kDateAt = 25;
    // The date takes four bytes from offset 25, so a record needs at least 29 bytes.
    if (kItemRecord.size() < kDateAt + 4)
        return 0;
    // The bytes are joined lowest first, independent of the machine's byte order and alignment.
    const uint32_t uiDate = static_cast<uint32_t>(kItemRecord[kDateAt]) | (static_cast<uint32_t>(kItemRecord[kDateAt + 1]) << 8) |
                            (static_cast<uint32_t>(kItemRecord[kDateAt + 2]) << 16) |
                            (static_cast<uint32_t>(kItemRecord[kDateAt + 3]) << 24);
    // From the low end the fields are year (8 bits), month (5), day (6), hour (6) and minute (7).
    // 0x3C61E618 unpacks to year 24, month 6, day 15, hour 12, minute 30.
    const uint32_t uiYear = uiDate & 0xFF;
    if (uiYear == 0xFF)
        return 100000;
    if (uiYear == 0)
        return 200000;
    std::tm kDate{};
    // std::tm counts years from 1900 and months from 0, so year 24 becomes 124 and month 6 becomes
    // 5.
    kDate.tm_year = static_cast<int>(uiYear) + 2000 - 1900;
    kDate.tm_mon = static_cast<int>((uiDate >> 8) & 0x1F) - 1;
    kDate.tm_mday = static_cast<int>((uiDate >> 13) & 0x3F);
    kDate.tm_hour = static_cast<int>((uiDate >> 19) & 0x3F);
    kDate.tm_min = static_cast<int>((uiDate >> 25) & 0x7F);
    kDate.tm_sec = 0;
    // -1 lets mktime decide about daylight saving; the stored date is read as local time.
    kDate.tm_isdst = -1;
    const std::time_t tDate = std::mktime(&kDate);
    if (tDate == static_cast<std::time_t>(-1))
        return 0;
    // The stored date has no seconds, so the current time is cut to its minute too. At 7259
    // against an expiry of 10800, the cut to 7200 gives 3600 / 3600 = 1 hour; uncut, it would give
    // 0.
    const std::time_t tPresent = tNow - (tNow % 60);
    if (tDate <= tPresent)
        return 0;
    return static_cast<int32_t>((tDate - tPresent) / 3600);
}

int32_t GetFurnitureEndurancePercent(std::span<const uint8_t> kItemRecord, std::time_t tNow)
{
    const int32_t iHours = GetItemRemainingHours(kItemRecord, tNow);
    if (iHours == 100000)
        return 100;
    // A record too short for a date arrives here with 0 hours, so the two id bytes still need
    // their own check.
    if (kItemRecord.size() < 2)
        return 0;
    const uint16_t usItemId = static_cast<uint16_t>(kItemRecord[0] | (kItemRecord[1] << 8));
    MiniHouseFurnitureRow kRow;
    uint16_t usLifetime = 0;
    // The order matters: the second lookup uses the key that the first one fills in, and it is
    // skipped when the first fails.
    if (!minihouse_rows::FindFurnitureOfItem(usItemId, kRow) || !minihouse_rows::FindEndureHours(kRow.usEndureKey, usLifetime))
        return 0;
    if (usLifetime == 0 || iHours == 0)
        return 0;
    // The product is formed in 64 bits so that a large hour count cannot overflow, and the
    // division rounds down: 36 hours of 48 give 75.
    return static_cast<int32_t>(static_cast<int64_t>(iHours) * 100 / usLifetime);
}
