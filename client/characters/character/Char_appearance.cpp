// A character's shape (class, gender, face, hair and hair colour), the dressing of NPCs from
// their look rows with the idle cycle those rows give them, and the weapon effect's switch.
#include "client/characters/character/Char.h"
#include "client/characters/character/CharVisitors.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cstring>

namespace
{
// The look's item name i goes to this slot of the equipment record.
constexpr uint32_t kLookItemSlots[CharNpcLook::kItemCount] = {1,  3,  2,  4,  5,  8,  7,  6,  10, 11,
                                                               9, 12, 13, 14, 15, 16, 17, 18, 19};
// Shape byte 3 of a copied figure: no FaceInfo row, the face values are set directly.
constexpr uint8_t kNoFaceRow = 255;

// The row's first two bytes are the item id, low byte first: 0x34, 0x12 gives 0x1234. A missing,
// empty, "-" or unknown name gives kEmpty, so the slot stays bare.
uint16_t ItemIdByName(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0' || std::strcmp(pcName, "-") == 0)
        return CharModel::kEmpty;
    const uint8_t* pucRow = FindItemRowByName(pcName);
    if (pucRow == nullptr)
        return CharModel::kEmpty;
    return uint16_t(pucRow[0] | (pucRow[1] << 8));
}
}  // namespace

bool Char::InitForMap(std::span<const uint8_t> kAvatar)
{
    constexpr size_t kShapeAt = 40;
    constexpr size_t kPartsAt = 44;
    // The four shape bytes start at 40 and the equipment record at 44. A shorter avatar is refused
    // before anything of the character has changed.
    if (kAvatar.size() < kPartsAt + CharModel::kRecordSize)
        return false;
    m_fWalkSpeed = GetDefaultWalkSpeed();
    m_fRunSpeed = GetDefaultRunSpeed();
    m_kMover.Reset();
    SetActMode(1);
    m_fViewRange = char_world::IsCurrentMap("GuildT04") ? 4500.0f : 1000.0f;
    SetAppearance(kAvatar.data() + kShapeAt, kAvatar.data() + kPartsAt);
    m_uiHpSeq = kNoSequence;
    m_uiTotHpSeq = kNoSequence;
    return true;
}

// Hands the shape and, if given, the equipment to the model without assembling it. Null parts
// leave the equipment record as it was.
void Char::SetAppearance(const uint8_t aucShape[4], const uint8_t* pucParts)
{
    m_kModel.SetBaseAppearance(aucShape);
    if (pucParts != nullptr)
        m_kModel.SetAppearanceRecord(pucParts);
}

bool Char::ApplyShapeBytes(const uint8_t aucShape[4], int32_t iVariant)
{
    // Saved first because setting the base appearance can overwrite the mob id, which a
    // metamorphosed player gets back below.
    const uint16_t usMobId = m_kModel.GetMobId();
    m_kModel.SetBaseAppearance(aucShape);
    // A metamorphosed player keeps the monster it wears.
    if (m_byClassOverride != 0)
        m_kModel.SetMobId(usMobId);
    const bool bAssembled = AssembleModel(false, iVariant);
    // Pinning follows the assembly so that it also reaches the nodes just built; it runs even if
    // the assembly failed.
    LodPinVisitor::PinAll(m_spRoot.get());
    return bAssembled;
}

bool Char::ApplyShapeBytesIfAny(const uint8_t* pucShape, int32_t iVariant)
{
    return pucShape != nullptr && ApplyShapeBytes(pucShape, iVariant);
}

// Both results are 255, meaning no value, before the row is looked up, so a caller may use them
// without checking the return value.
bool Char::GetFaceInfoPair(uint8_t ucFaceRow, int32_t iClassLine, bool bMale, uint8_t& rucFirst, uint8_t& rucSecond)
{
    rucFirst = rucSecond = 255;
    CharFaceInfo kRow;
    if (!CharFaceInfo::FindByIndex(ucFaceRow, kRow))
        return false;
    kRow.GetPair(iClassLine, bMale, rucFirst, rucSecond);
    return true;
}

// Shape byte 0 holds the gender in bit 7 and the class in bits 2 to 6: 0x84 is a male of class 1.
// Shape byte 3 picks the face row.
void Char::ApplyFaceInfoDefaults(const uint8_t aucShape[4])
{
    const int32_t iLine = GetCharClassLine(uint8_t((aucShape[0] >> 2) & 0x1F));
    const bool bMale = (aucShape[0] >> 7) != 0;
    uint8_t ucFace = 255, ucTexture = 255;
    GetFaceInfoPair(aucShape[3], iLine, bMale, ucFace, ucTexture);
    // A value of 255 means that the row gives none, and the model keeps its present one.
    m_kModel.SetFaceIds(ucFace != 255 ? ucFace : m_kModel.GetFaceId(),
                        ucTexture != 255 ? ucTexture : m_kModel.GetFaceTextureId());
    m_kModel.ApplyFace();
    LodPinVisitor::PinAll(m_spRoot.get());
}

bool Char::SetHairAndColour(const uint8_t aucShape[4])
{
    CharHairInfo kHair;
    CharHairColor kColour;
    // Both rows are checked before either value is set, so a bad hair or colour never leaves the
    // model half changed.
    if (!CharHairInfo::Find(aucShape[1], kHair) || !CharHairColor::FindByIndex(aucShape[2], kColour))
        return false;
    m_kModel.SetHair(aucShape[1]);
    m_kModel.SetHairColor(aucShape[2]);
    LodPinVisitor::PinAll(m_spRoot.get());
    return true;
}

bool Char::SetHairColour(const uint8_t aucShape[4])
{
    CharHairColor kColour;
    if (!CharHairColor::FindByIndex(aucShape[2], kColour))
        return false;
    m_kModel.SetHairColor(aucShape[2]);
    return true;
}

bool Char::FindNpcLook(CharNpcLook& rkLook) const
{
    if (!m_spNpcLook)
        return false;
    rkLook = *m_spNpcLook;
    return true;
}

// Sets the model's shape from the look and returns the class. Kinds 0 to 3 give classes 1, 8, 15
// and 22, kind 4 copies the own character, and anything else gives 32. Kind 5 returns at once and
// leaves the model untouched.
uint8_t Char::ApplyNpcLookClass(const CharNpcLook& kLook)
{
    if (kLook.uiKind == 5)
        return 32;
    uint8_t ucClass = 32;
    uint8_t ucGender = kLook.ucGender;
    // The look stores the face row first, while the shape wants it in byte 3 behind hair and hair
    // colour. Byte 0 is filled in below, once class and gender are settled.
    uint8_t aucShape[4] = {0, kLook.aucShape[1], kLook.aucShape[2], kLook.aucShape[0]};
    const MainChar* pkMain = g_PKMAINCHAR;
    const bool bCopyMain = kLook.uiKind == 4 && pkMain != nullptr && pkMain != this;
    if (kLook.uiKind <= 3)
    {
        constexpr uint8_t kLineClasses[4] = {1, 8, 15, 22};
        ucClass = kLineClasses[kLook.uiKind];
    }
    else if (bCopyMain)
    {
        const CharModel& kMain = pkMain->GetModel();
        ucClass = pkMain->GetClassId();
        ucGender = kMain.GetGender();
        aucShape[1] = kMain.GetHairId();
        aucShape[2] = kMain.GetHairColor();
        aucShape[3] = kNoFaceRow;
    }
    // Class 15 with gender 1 gives 0x80 | 0x3C = 0xBC. Only five bits hold the class, so 32 is
    // stored as 0.
    aucShape[0] = uint8_t((ucGender & 1) << 7 | (ucClass & 0x1F) << 2);
    const uint16_t usMobId = m_kModel.GetMobId();
    m_kModel.SetBaseAppearance(aucShape);
    // Puts back the mob id that setting the base appearance may have replaced.
    m_kModel.SetMobId(usMobId);
    // Must follow SetBaseAppearance: a copied figure has no face row in its shape, so its face and
    // texture are set directly.
    if (bCopyMain)
        m_kModel.SetFaceIds(pkMain->GetModel().GetFaceId(), pkMain->GetModel().GetFaceTextureId());
    return ucClass;
}

// A look of kind 4 wears the own character's whole equipment record. Without an own character, or
// when this is the own character, the look's item names are used instead.
void Char::DressNpcFromLook(const CharNpcLook& kLook)
{
    if (kLook.uiKind == 4 && g_PKMAINCHAR != nullptr && g_PKMAINCHAR != this)
    {
        m_kModel.SetAppearanceRecord(g_PKMAINCHAR->GetModel().GetAppearanceRecord());
        return;
    }
    // Slots the look does not name stay empty (0xFFFF): a slot of id 0 would count as worn.
    uint8_t aucRecord[CharModel::kRecordSize];
    // Two bytes per slot are filled with 0xFF and the rest of the record with 0.
    std::fill(aucRecord, aucRecord + CharModel::kRecordSlots * 2, uint8_t(0xFF));
    std::fill(aucRecord + CharModel::kRecordSlots * 2, aucRecord + CharModel::kRecordSize, uint8_t(0));
    for (uint32_t i = 0; i < CharNpcLook::kItemCount; ++i)
    {
        const uint16_t usItem = ItemIdByName(kLook.aacItems[i]);
        // Low byte first, at twice the slot number: the item name at index 1 belongs to slot 3 and
        // goes to bytes 6 and 7.
        aucRecord[kLookItemSlots[i] * 2] = uint8_t(usItem & 0xFF);
        aucRecord[kLookItemSlots[i] * 2 + 1] = uint8_t(usItem >> 8);
    }
    m_kModel.SetAppearanceRecord(aucRecord);
}

void Char::SetWeaponEffectEnabled(bool bEnabled)
{
    m_kModel.SetWeaponEffectOn(bEnabled);
    m_kModel.RefreshWeaponEffect();
}

// ---- NPC look actions ------------------------------------------------------------------------

bool Char::HasNpcLookAction() const
{
    CharNpcLook kLook;
    return IsNpc() && FindNpcLook(kLook);
}

// A monster whose row marks it as NPC-like is left out, even if it has a look.
bool Char::GetNpcLookIfMonster(CharNpcLook& rkLook) const
{
    return IsMob() && !(m_bHasMobRow && m_kMobRow.bNpcLike) && FindNpcLook(rkLook);
}

bool Char::NpcLookHasFlag() const
{
    CharNpcLook kLook;
    return FindNpcLook(kLook) && kLook.ucFlag != 0;
}

// Starts the look's main sequence and begins the idle cycle again. If that sequence is already the
// target and bForce is false, the cycle's state and waiting time stay as they are and the result
// is still true.
bool Char::PlayNpcLookSequence(bool bForce)
{
    CharNpcLook kLook;
    if (!FindNpcLook(kLook) || kLook.iMainSequence == 0 || !m_spSequences)
        return false;
    const int32_t iMain = kLook.iMainSequence;
    if (m_spSequences->GetTargetId() == iMain && !bForce)
    {
        // A one-shot main sequence that ran out starts again.
        if (NiControllerSequence* pkSequence = m_spSequences->FindSequence(iMain))
            if (pkSequence->GetCycleType() != NiControllerSequence::LOOP)
                pkSequence->SetOffset(kUnsetFloat);
        return true;
    }
    m_iNpcActionState = 0;
    m_fNpcActionTime = 0.0f;
    m_spSequences->Reset();
    return PlaySequence(iMain, true);
}

// Drives the cycle through m_iNpcActionState: 0 plays the main sequence and waits, 1 plays the
// second sequence, 2 is an action from PlayNpcAction. When the second sequence ends, the main one
// starts and the state is 0 again.
void Char::UpdateNpcIdleAction(float fTime)
{
    // The first call has no earlier time to measure from and counts as 0 seconds.
    const float fDelta = m_fNpcActionClock == kUnsetFloat ? 0.0f : fTime - m_fNpcActionClock;
    m_fNpcActionClock = fTime;
    CharNpcLook kLook;
    if (!m_spSequences || !FindNpcLook(kLook))
        return;
    // In state 0 a main sequence that ran out is restarted without clearing the waiting time, so
    // the wait spans several passes. In state 2 a value of 0 leaves the finished action standing,
    // while another value leads back to the main sequence.
    if (IsSequenceFinished())
    {
        if (m_iNpcActionState < 2)
        {
            if (!PlayNpcLookSequence(false))
                ReturnToIdle();
        }
        else if (m_ucNpcActionValue != 0)
        {
            if (!PlayNpcLookSequence(false))
                ReturnToIdle();
            m_ucNpcActionValue = 0;
        }
    }
    // Only state 0 gathers waiting time. With uiWaitMs at 5000 the second sequence starts once
    // more than 5 seconds have been added up; a look without a second sequence stays in state 0.
    if (m_iNpcActionState == 0 && kLook.iSecondSequence != 0)
    {
        m_fNpcActionTime += fDelta;
        if (m_fNpcActionTime * 1000.0f > float(kLook.uiWaitMs))
        {
            m_iNpcActionState = 1;
            m_fNpcActionTime = 0.0f;
            m_spSequences->Reset();
            PlaySequence(kLook.iSecondSequence, true);
        }
    }
}

// Asking for the sequence that is already the target changes nothing, not even the stored value.
// Otherwise state 2 suspends the wait until UpdateNpcIdleAction goes back to the main sequence.
void Char::PlayNpcAction(int32_t iSequenceId, uint8_t ucValue)
{
    if (!m_spSequences || m_spSequences->GetTargetId() == iSequenceId)
        return;
    m_iNpcActionState = 2;
    m_ucNpcActionValue = ucValue;
    m_fNpcActionTime = 0.0f;
    PlaySequence(iSequenceId, true);
}
