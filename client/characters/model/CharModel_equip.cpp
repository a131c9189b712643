// The equipment half of CharModel: the 43-byte appearance record, applying and removing items by
// equipment kind, costumes covering body groups, sub-items, upgrade effects and textures, the
// mini monster and the weapon group code.
#include "client/characters/model/CharModel.h"
#include "engine/animation/controllers/NiTextureTransformController.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharSceneHelpers.h"
#include "client/characters/model/CharSetParts.h"
#include "client/characters/model/CharTableRows.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/lights/NiDynamicEffect.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Four tables read by body group: the equipment kind and record slot of the plain item and of the
// costume piece that covers it. Group 1, for example, is plain kind 19 in slot 4 and covering kind
// 20 in slot 7. The columns must stay aligned, because the code finds a group by kind and then
// indexes the slot tables with it.
constexpr uint32_t kPlainKind[3] = {7, 19, 21};
constexpr uint32_t kCoveringKind[3] = {8, 20, 22};
constexpr uint32_t kPlainSlot[3] = {2, 4, 5};
constexpr uint32_t kCoveringSlot[3] = {8, 7, 6};

// The record slot of an equipment kind; -1 for kinds without one.
int32_t SlotOfKind(uint32_t uiKind)
{
    // A kind has to appear here only if its slot is looked up by kind; ApplyEquipment does so for
    // 9, 18 and 28 and names the other slots itself. The -1 cast to unsigned is out of range, and
    // SetSlot drops it.
    switch (uiKind)
    {
    case 1: return 0;
    case 2: return 13;
    case 7: return 2;
    case 8: return 8;
    case 9: return 16;
    case 10: return 3;
    case 11: return 14;
    case 12: return 1;
    case 13: return 15;
    case 18: return 18;
    case 19: return 4;
    case 20: return 7;
    case 21: return 5;
    case 22: return 6;
    case 26: return 12;
    case 28: return 19;
    default: return -1;
    }
}

// The body group of a plain or covering kind; -1 for others.
int32_t GroupOfKind(uint32_t uiKind)
{
    for (int32_t g = 0; g < 3; ++g)
        if (kPlainKind[g] == uiKind || kCoveringKind[g] == uiKind)
            return g;
    return -1;
}

// The effect slot the attach operation releases: the kind, but 2 for the head kinds.
uint32_t EffectSlotOfKind(uint32_t uiKind)
{
    // Kinds 1 and 2 both hang on the hat point, so attaching either one must clear the same effect
    // slot.
    return uiKind == 1 ? 2 : uiKind;
}

// Item classes 5 to 8 carry an upgrade level. EquipById passes level 0 for other classes, whatever
// the caller gave.
bool IsUpgradeClass(uint32_t uiItemClass)
{
    return uiItemClass >= 5 && uiItemClass <= 8;
}

NiRefPtr<NiNode> CloneModel(NiNode* pkSource)
{
    // The name mode is a global setting of the cloning code, so it is set before the clone. Exact
    // names matter because parts of a model are later found by name, such as "WUP" and
    // "LODGroup01".
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    NiRefPtr<NiObject> spCopy = pkSource ? pkSource->Clone() : nullptr;
    return NiRefPtr<NiNode>(static_cast<NiNode*>(spCopy.get()));
}

NiTexture* Lod0BaseTexture(CharSetParts* pkSet, uint32_t uiGroup)
{
    // The result is null when the set has no LOD groups, the group has no part at LOD 0, or that
    // part has no texturing property.
    if (pkSet == nullptr || !pkSet->HasLodGroups())
        return nullptr;
    NiGeometry* pkPart = pkSet->GetPart(uiGroup, 0);
    NiProperty* pkProperty = pkPart ? pkPart->GetProperty(NiProperty::TEXTURING) : nullptr;
    return pkProperty ? static_cast<NiTexturingProperty*>(pkProperty)->GetBaseTexture() : nullptr;
}
}  // namespace

// ---- Record ----------------------------------------------------------------------------------

void CharModel::SetAppearanceRecord(const uint8_t* pucRecord)
{
    // A null record means nothing is worn. Otherwise kRecordSize bytes are read from the pointer.
    // Either way only the record changes here, and no model is attached or removed.
    if (pucRecord == nullptr)
    {
        ClearAppearanceRecord();
        return;
    }
    std::memcpy(m_aucRecord, pucRecord, kRecordSize);
}

void CharModel::ClearAppearanceRecord()
{
    // Filling the 40 slot bytes with 0xFF makes each slot read 0xFFFF, which is kEmpty. The three
    // level bytes must be 0 instead, since 0xFF there would read as level 15 twice. The cover
    // flags go too, because they describe costumes held in the slots.
    std::memset(m_aucRecord, 0xFF, kRecordSlots * 2);
    m_aucRecord[40] = m_aucRecord[41] = m_aucRecord[42] = 0;
    m_abCovered[0] = m_abCovered[1] = m_abCovered[2] = false;
}

uint16_t CharModel::GetSlot(uint32_t uiSlot) const
{
    if (uiSlot >= kRecordSlots)
        return kEmpty;
    // Slots are stored low byte first and put together byte by byte, so host byte order and
    // alignment do not matter: bytes 0x34, 0x12 give 0x1234.
    return static_cast<uint16_t>(m_aucRecord[uiSlot * 2] | (m_aucRecord[uiSlot * 2 + 1] << 8));
}

void CharModel::SetSlot(uint32_t uiSlot, uint16_t usItemId)
{
    // The guard also protects the upgrade levels: slot 20 would start at byte 40, where the packed
    // levels begin.
    if (uiSlot >= kRecordSlots)
        return;
    m_aucRecord[uiSlot * 2] = static_cast<uint8_t>(usItemId & 0xFF);
    m_aucRecord[uiSlot * 2 + 1] = static_cast<uint8_t>(usItemId >> 8);
}

namespace
{
// Byte and high-nibble flag of the upgrade level of a slot; false for slots without one.
bool NibbleOf(uint32_t uiSlot, uint32_t& ruiByte, bool& rbHigh)
{
    // Five slots have a 4-bit level packed into bytes 40 to 42. The pairs do not follow slot
    // order: byte 40 holds slot 3 low and slot 1 high. On false the outputs are left untouched.
    switch (uiSlot)
    {
    case 3: ruiByte = 40; rbHigh = false; return true;
    case 1: ruiByte = 40; rbHigh = true; return true;
    case 2: ruiByte = 41; rbHigh = false; return true;
    case 4: ruiByte = 41; rbHigh = true; return true;
    case 5: ruiByte = 42; rbHigh = false; return true;
    default: return false;
    }
}

uint8_t NibbleIn(const uint8_t* pucRecord, uint32_t uiSlot)
{
    // Takes the record as a parameter so that ReequipAll can read levels from its saved copy. With
    // byte 40 at 0x53, slot 1 has level 5 and slot 3 has level 3. A slot without a level reads 0.
    uint32_t uiByte = 0;
    bool bHigh = false;
    if (!NibbleOf(uiSlot, uiByte, bHigh))
        return 0;
    return bHigh ? uint8_t(pucRecord[uiByte] >> 4) : uint8_t(pucRecord[uiByte] & 0x0F);
}

uint16_t SlotIn(const uint8_t* pucRecord, uint32_t uiSlot)
{
    // There is no range check, so the slot must be below kRecordSlots; ReequipAll passes values
    // from its fixed order tables.
    return static_cast<uint16_t>(pucRecord[uiSlot * 2] | (pucRecord[uiSlot * 2 + 1] << 8));
}
}  // namespace

uint8_t CharModel::GetNibble(uint32_t uiSlot) const
{
    return NibbleIn(m_aucRecord, uiSlot);
}

void CharModel::SetNibble(uint32_t uiSlot, uint8_t ucLevel)
{
    uint32_t uiByte = 0;
    bool bHigh = false;
    if (!NibbleOf(uiSlot, uiByte, bHigh))
        return;
    // Without the mask a level above 15 would spill from the low nibble into the neighbour's.
    // Level 17 is stored as 1. Writing 7 to slot 1 turns byte 40 from 0x53 into 0x73 and keeps
    // slot 3's level.
    ucLevel &= 0x0F;
    m_aucRecord[uiByte] = bHigh ? uint8_t((m_aucRecord[uiByte] & 0x0F) | (ucLevel << 4))
                                : uint8_t((m_aucRecord[uiByte] & 0xF0) | ucLevel);
}

void CharModel::ReleaseItemEffects(uint32_t uiKind)
{
    // kNoEffectSlot equals kEffectKinds, so nodes without item effects end here.
    if (uiKind >= kEffectKinds)
        return;
    for (CharEffectHandle& rhEffect : m_aahItemEffects[uiKind])
    {
        if (rhEffect != 0 && GetCharModelHooks().kRemoveEffect)
            GetCharModelHooks().kRemoveEffect(rhEffect);
        // The handle is zeroed even when there is no remove hook, so an effect is not removed or
        // shown again through a stale handle.
        rhEffect = 0;
    }
}

// ---- Applying --------------------------------------------------------------------------------

bool CharModel::EquipById(uint16_t usItemId, uint8_t ucLevel)
{
    // The item row is needed first, because its class decides whether the level counts. An unknown
    // id returns false and leaves the record as it was.
    CharItemInfo kInfo;
    if (!CharItemInfo::Find(usItemId, kInfo))
        return false;
    CharItemRef kItem;
    kItem.usItemId = usItemId;
    kItem.ucUpgradeLevel = IsUpgradeClass(kInfo.uiItemClass) ? ucLevel : 0;
    return ApplyEquipment(&kItem);
}

bool CharModel::EquipSlot(uint32_t uiSlot)
{
    // False covers both an empty slot and an item that could not be applied. Callers take it as
    // the signal to show the bare body part or empty the attach point. True does not mean visible:
    // an item hidden by a costume or overlay also gives true.
    const uint16_t usId = GetSlot(uiSlot);
    return usId != kEmpty && EquipById(usId, GetNibble(uiSlot));
}

// Works in a fixed order: write the record, stop if something else hides the item, clear what the
// item displaces, then attach its model or swap the body part. The record is written before the
// hiding checks so that a hidden item is remembered and can come back when its cover is removed.
bool CharModel::ApplyEquipment(const CharItemRef* pkItem)
{
    if (pkItem == nullptr)
        return false;
    CharItemInfo kInfo;
    CharItemView kView;
    if (!CharItemInfo::Find(pkItem->usItemId, kInfo) || !CharItemView::Find(pkItem->usItemId, kView))
        return false;
    const uint32_t uiKind = kInfo.uiEquipKind;
    const uint16_t usId = pkItem->usItemId;
    switch (uiKind)
    {
    case 1:
        SetSlot(0, usId);
        // A hat is only recorded while the model is frozen or slot 13 holds an item, since both
        // use the hat point. RemoveEquipment equips it again once slot 13 is empty.
        if (m_bFrozen || GetSlot(13) != kEmpty)
            return true;
        // Sub-items of both head kinds are filed under position 2, so this also takes off those of
        // the other kind.
        RemoveSubItems(2);
        AttachEquipmentNode(ATTACH_HAT, nullptr, 2);
        SetHairPartsVisible(kView.ucHairFlags);
        break;
    case 2:
        SetSlot(13, usId);
        if (m_bFrozen)
            return true;
        RemoveSubItems(2);
        SetHairPartsVisible(kView.ucHairFlags);
        break;
    case 7:
    case 19:
    case 21:
    {
        const int32_t g = GroupOfKind(uiKind);
        SetSlot(kPlainSlot[g], usId);
        SetNibble(kPlainSlot[g], pkItem->ucUpgradeLevel);
        // Two things can hide a plain item: another group's costume that covers this group (the
        // flag), or a costume piece in the group's own covering slot. A body costume covering the
        // legs, for example, sets flag 1, and kind 19 is then only recorded.
        if (m_abCovered[g] || GetSlot(kCoveringSlot[g]) != kEmpty)
            return true;
        RemoveSubItems(int32_t(kCoveringKind[g]));
        break;
    }
    case 8:
    case 20:
    case 22:
    {
        const int32_t g = GroupOfKind(uiKind);
        // Must run before the slot is written: CoverBody reads the old costume from that slot to
        // learn which groups it no longer covers.
        CoverBody(kInfo, kView);
        SetSlot(kCoveringSlot[g], usId);
        RemoveSubItems(int32_t(kPlainKind[g]));
        break;
    }
    case 10:
    case 12:
    {
        const uint32_t uiSlot = uiKind == 10 ? 3 : 1;
        SetSlot(uiSlot, usId);
        SetNibble(uiSlot, pkItem->ucUpgradeLevel);
        // An overlay item, in slot 14 for the shield hand or 15 for the weapon hand, keeps the
        // attach point, so the plain item and its level are only recorded.
        if (GetSlot(uiKind == 10 ? 14 : 15) != kEmpty)
            return true;
        RemoveSubItems(uiKind == 10 ? 11 : 13);
        break;
    }
    case 11:
    case 13:
        SetSlot(uiKind == 11 ? 14 : 15, usId);
        RemoveSubItems(uiKind == 11 ? 10 : 12);
        // The plain item's effects are stored under its own kind, 10 or 12. Attaching the overlay
        // releases just kinds 11 or 13, so they have to be released here.
        ReleaseItemEffects(uiKind == 11 ? 10 : 12);
        break;
    case 9:
    case 18:
    case 28:
        SetSlot(uint32_t(SlotOfKind(uiKind)), usId);
        RemoveSubItems(int32_t(uiKind));
        break;
    case 26:
        SetSlot(12, usId);
        if (m_bFrozen)
            return true;
        RemoveSubItems(26);
        break;
    // Kinds without a record slot, such as 14, still get their model attached below, but the
    // record does not remember them.
    default:
        break;
    }
    ReleaseItemEffects(uiKind);

    // Model type 1 is a separate model hung on an attach point. Type 2 is a part of a set that
    // replaces the skeleton's own body geometry.
    if (kView.uiModelType == 1)
    {
        AttachSubItems(kInfo, kView);
        // For these kinds the model is requested by gender; the others pass 0xFF as the gender.
        const bool bGendered = uiKind == 1 || uiKind == 2 || uiKind == 9 || uiKind == 18 || uiKind == 26;
        NiRefPtr<NiNode> spModel = CharResourceCache::Get().GetItemPartModel(usId, bGendered ? m_ucGender : 0xFF);
        if (spModel)
        {
            // Attaching comes before the effects, because attaching releases the effect slot and
            // would remove effects made earlier.
            AttachByKind(uiKind, spModel.get());
            if (kInfo.ucHasUpgradeEffects != 0)
                ApplyItemEffects(*pkItem, spModel.get());
            if ((uiKind == 11 || uiKind == 13) && kInfo.uiItemClass == 26)
                ApplyOverlayEffects(spModel.get());
        }
        // A running mini monster effect is left alone rather than started again.
        // UpdateMiniMonster(false) also clears m_bMiniMonster, so the flag has to be set again
        // before a later item can show one.
        if (uiKind == 28)
        {
            if (kInfo.ucMiniMonster == 0 || !m_bMiniMonster)
                UpdateMiniMonster(false);
            else if (m_hMiniMonsterEffect == 0)
                UpdateMiniMonster(true);
        }
    }
    else if (kView.uiModelType == 2)
    {
        const int32_t g = GroupOfKind(uiKind);
        CharSetParts* pkSet =
            CharResourceCache::Get().GetSet(m_ucClass, m_ucGender, m_ucGender == 1 ? kView.usSetMale : kView.usSetFemale);
        // The record already holds the item at this point, although the body part has not changed.
        if (pkSet == nullptr)
            return false;
        AttachSubItems(kInfo, kView);
        NiTexture* pkTexture = CharResourceCache::Get().GetSetTexture(m_ucClass, m_ucGender, usId);
        // The texture goes on only after the geometry was replaced, so a failed swap does not put
        // the new item's texture on the old part.
        if (g >= 0 && ReplaceBodyPart(uint32_t(g), pkSet))
            SetPartTexture(uint32_t(g), pkTexture);
    }
    // Slots 13, 16 and 18 hide the model's built-in children at the hat, back and tail points. The
    // test reads the record, not the kind just applied, so it holds after other items are applied
    // too.
    if (GetSlot(13) != kEmpty)
        ShowNonEquipmentChildren(ATTACH_HAT, false);
    if (GetSlot(16) != kEmpty)
        ShowNonEquipmentChildren(ATTACH_BACK, false);
    if (GetSlot(18) != kEmpty)
        ShowNonEquipmentChildren(ATTACH_TAIL, false);
    if (m_pkRoot != nullptr)
    {
        // Newly attached geometry does not pick up inherited properties and dynamic effects by
        // itself; both are pushed down from the root.
        m_pkRoot->UpdateProperties();
        m_pkRoot->UpdateEffects();
    }
    return true;
}

// Kinds 7, 8, 19, 20 and 21 have no attach point here and give false, as they change the body
// through set parts. Kind 22 can do either: with model type 1 its model hangs on the two shoe
// points.
bool CharModel::AttachByKind(uint32_t uiKind, NiNode* pkModel)
{
    const uint32_t uiSlot = EffectSlotOfKind(uiKind);
    switch (uiKind)
    {
    case 1:
    case 2: return AttachEquipmentNode(ATTACH_HAT, pkModel, uiSlot);
    case 4: return AttachEquipmentNode(ATTACH_MOUTH, pkModel, uiSlot);
    case 9: return AttachEquipmentNode(ATTACH_BACK, pkModel, uiSlot);
    case 10:
    case 11: return AttachEquipmentNode(ATTACH_SHIELD, pkModel, uiSlot);
    case 12:
    case 13: return AttachEquipmentNode(ATTACH_WEAPON, pkModel, uiSlot);
    case 17: return AttachEquipmentNode(ATTACH_BELT, pkModel, uiSlot);
    case 18: return AttachEquipmentNode(ATTACH_TAIL, pkModel, uiSlot);
    case 26: return AttachEquipmentNode(ATTACH_EYE, pkModel, uiSlot);
    case 28: return AttachEquipmentNode(ATTACH_CHEST, pkModel, uiSlot);
    case 14:
    case 22:
    {
        // One model on each side: the second point gets a copy.
        NiRefPtr<NiNode> spCopy = CloneModel(pkModel);
        // A scene node has a single parent, so hanging the same model on the second point would
        // take it off the first. Both calls release the same effect slot, which does no harm
        // because effects are made after this returns. One side is enough for true.
        const bool bLeft =
            AttachEquipmentNode(uiKind == 14 ? ATTACH_LEFT_BRACELET : ATTACH_LEFT_SHOES, pkModel, uiSlot);
        const bool bRight = spCopy && AttachEquipmentNode(uiKind == 14 ? ATTACH_RIGHT_BRACELET : ATTACH_RIGHT_SHOES,
                                                          spCopy.get(), uiSlot);
        return bLeft || bRight;
    }
    default: return false;
    }
}

// ---- Costumes --------------------------------------------------------------------------------

void CharModel::SetCoveredGroup(uint32_t uiGroup)
{
    // A group hidden by another group's costume shows the part of set 255, while a group with
    // nothing worn shows that of set 0 (RestoreGroup). There is no item to supply a texture, so it
    // comes from the set's own LOD 0 part.
    CharSetParts* pkSet = CharResourceCache::Get().GetSet(m_ucClass, m_ucGender, 255);
    if (pkSet != nullptr && ReplaceBodyPart(uiGroup, pkSet))
        SetPartTexture(uiGroup, Lod0BaseTexture(pkSet, uiGroup));
}

void CharModel::RestoreGroup(uint32_t uiGroup)
{
    CharSetParts* pkSet = CharResourceCache::Get().GetSet(m_ucClass, m_ucGender, 0);
    if (pkSet != nullptr && ReplaceBodyPart(uiGroup, pkSet))
        SetPartTexture(uiGroup, Lod0BaseTexture(pkSet, uiGroup));
}

void CharModel::CoverBody(const CharItemInfo& kInfo, const CharItemView& kView)
{
    // Marks the groups the new costume covers, so that the groups only the old costume covered can
    // be told apart. If the old one covered legs and shoes and the new one just legs, abNoted is
    // {0, 1, 0}: the legs stay as they are and the shoes come back.
    bool abNoted[3] = {};
    for (uint32_t g = 0; g < 3; ++g)
    {
        // The costume's own group is skipped because ApplyEquipment puts the costume's own part
        // there.
        if (kView.aucCover[g] == 0 || kCoveringKind[g] == kInfo.uiEquipKind)
            continue;
        abNoted[g] = true;
        // A group that is already covered shows its covered part, so the swap is done just on the
        // change.
        if (!m_abCovered[g])
        {
            m_abCovered[g] = true;
            RemoveSubItems(int32_t(kPlainKind[g]));
            SetCoveredGroup(g);
        }
    }
    const int32_t iOwnGroup = GroupOfKind(kInfo.uiEquipKind);
    // The slot still holds the previous costume here; without one there is nothing to restore.
    const uint16_t usOld = iOwnGroup >= 0 ? GetSlot(kCoveringSlot[iOwnGroup]) : kEmpty;
    CharItemView kOld;
    const bool bOld = usOld != kEmpty && CharItemView::Find(usOld, kOld);
    RestoreUncovered(bOld ? &kOld : nullptr, kInfo.uiEquipKind, abNoted);
}

void CharModel::RestoreUncovered(const CharItemView* pkOld, uint32_t uiKind, const bool abStillCovered[3])
{
    if (pkOld == nullptr)
        return;
    for (uint32_t g = 0; g < 3; ++g)
        if (pkOld->aucCover[g] != 0 && !abStillCovered[g] && kCoveringKind[g] != uiKind)
        {
            // The flag has to fall before the group is applied again, or ApplyEquipment would see
            // it as covered and only record the plain item.
            m_abCovered[g] = false;
            ReapplyGroup(g);
        }
}

void CharModel::UncoverBody(const CharItemView& kOld)
{
    // Called while the costume is still in its slot. If the costume also flags its own group, the
    // plain item there stays hidden for now, and RemoveEquipment brings it back after emptying the
    // slot.
    for (uint32_t g = 0; g < 3; ++g)
        if (kOld.aucCover[g] != 0)
        {
            m_abCovered[g] = false;
            ReapplyGroup(g);
        }
}

void CharModel::ReapplyGroup(uint32_t uiGroup)
{
    // The bare part of set 0 goes on only when no plain item can be applied and the group has no
    // costume piece of its own.
    if (!EquipSlot(kPlainSlot[uiGroup]) && GetSlot(kCoveringSlot[uiGroup]) == kEmpty)
        RestoreGroup(uiGroup);
}

// ---- Removing --------------------------------------------------------------------------------

bool CharModel::RemoveEquipment(uint32_t uiKind)
{
    // Kind 27 is the removal code for slot 13, which is filled by equipping kind 2. Both 1 and 27
    // clear sub-item position 2, where the head items are filed.
    RemoveSubItems((uiKind == 1 || uiKind == 27) ? 2 : int32_t(uiKind));
    ReleaseItemEffects(uiKind);
    switch (uiKind)
    {
    case 7:
    case 19:
    case 21:
    {
        const int32_t g = GroupOfKind(uiKind);
        SetSlot(kPlainSlot[g], kEmpty);
        SetNibble(kPlainSlot[g], 0);
        // While a costume hides the group, just the record changes; the visible part belongs to
        // the costume.
        if (!m_abCovered[g] && GetSlot(kCoveringSlot[g]) == kEmpty)
            RestoreGroup(uint32_t(g));
        break;
    }
    case 8:
    case 20:
    case 22:
    {
        const int32_t g = GroupOfKind(uiKind);
        CharItemView kOld;
        // The order matters. The other groups are uncovered while the old costume can still be
        // read from its slot; the slot is then emptied so that the plain item applied next is not
        // stopped as hidden.
        if (GetSlot(kCoveringSlot[g]) != kEmpty && CharItemView::Find(GetSlot(kCoveringSlot[g]), kOld))
            UncoverBody(kOld);
        SetSlot(kCoveringSlot[g], kEmpty);
        if (!EquipSlot(kPlainSlot[g]))
            RestoreGroup(uint32_t(g));
        break;
    }
    case 9:
    case 18:
        SetSlot(uiKind == 9 ? 16 : 18, kEmpty);
        AttachEquipmentNode(uiKind == 9 ? ATTACH_BACK : ATTACH_TAIL, nullptr, uiKind);
        // Undoes the hiding of built-in children that ApplyEquipment does while the slot is
        // filled.
        ShowNonEquipmentChildren(uiKind == 9 ? ATTACH_BACK : ATTACH_TAIL, true);
        break;
    case 10:
    case 12:
        SetSlot(uiKind == 10 ? 3 : 1, kEmpty);
        SetNibble(uiKind == 10 ? 3 : 1, 0);
        // With an overlay worn, the model on the point is the overlay's and must stay.
        if (GetSlot(uiKind == 10 ? 14 : 15) == kEmpty)
            AttachEquipmentNode(uiKind == 10 ? ATTACH_SHIELD : ATTACH_WEAPON, nullptr, uiKind);
        break;
    case 11:
    case 13:
        SetSlot(uiKind == 11 ? 14 : 15, kEmpty);
        // Puts the plain hand item back in view. If there is none, the point is emptied with
        // effect slot 10 or 12, not 11 or 13, because an overlay's effects are stored under the
        // kind of the hand item they are taken from.
        if (!EquipSlot(uiKind == 11 ? 3 : 1))
            AttachEquipmentNode(uiKind == 11 ? ATTACH_SHIELD : ATTACH_WEAPON, nullptr, uiKind == 11 ? 10 : 12);
        break;
    case 26:
        SetSlot(12, kEmpty);
        AttachEquipmentNode(ATTACH_EYE, nullptr, 26);
        break;
    case 1:
    case 27:
    {
        // Hair goes back to its default first, so that the other head item, if applied below, can
        // set its own hair flags afterwards.
        SetHairPartsVisible(1);
        SetSlot(uiKind == 1 ? 0 : 13, kEmpty);
        AttachEquipmentNode(ATTACH_HAT, nullptr, 2);
        ShowNonEquipmentChildren(ATTACH_HAT, true);
        // The hat point has just been emptied, so the remaining head item is applied again. A
        // removed slot 13 item uncovers the hat; a removed hat means the slot 13 model has to be
        // hung again.
        const uint16_t usOther = GetSlot(uiKind == 1 ? 13 : 0);
        if (usOther != kEmpty)
            EquipByIdPlain(usOther);
        break;
    }
    case 28:
        SetSlot(19, kEmpty);
        AttachEquipmentNode(ATTACH_CHEST, nullptr, 28);
        m_bMiniMonster = false;
        UpdateMiniMonster(false);
        break;
    default:
        return false;
    }
    // An overlay takes its effects from the plain hand item, so after one is removed the overlay
    // is rebuilt to match what is left.
    if (uiKind == 10 || uiKind == 12)
        SettleHands();
    return true;
}

// Takes the overlay off the first hand that wears one, shows the plain item below it, then equips
// the overlay again so that its effects are worked out anew. Gives 1 or 0 for the success of that
// last step, and -1 when neither hand has an overlay.
int32_t CharModel::SettleHands()
{
    struct Hand
    {
        uint32_t uiOverlaySlot, uiPosition, uiPlainSlot, uiAttach, uiEffect;
    };
    // uiPosition is both the sub-item position and the effect kind of the overlay; uiEffect is the
    // effect kind of the plain item. The shield hand is tried first.
    static constexpr Hand s_akHands[2] = {{14, 11, 3, ATTACH_SHIELD, 10}, {15, 13, 1, ATTACH_WEAPON, 12}};
    for (const Hand& kHand : s_akHands)
    {
        const uint16_t usOverlay = GetSlot(kHand.uiOverlaySlot);
        if (usOverlay == kEmpty)
            continue;
        RemoveSubItems(int32_t(kHand.uiPosition));
        ReleaseItemEffects(kHand.uiPosition);
        // Emptied before the plain item is applied, which would otherwise stop at the overlay
        // check.
        SetSlot(kHand.uiOverlaySlot, kEmpty);
        if (!EquipSlot(kHand.uiPlainSlot))
            AttachEquipmentNode(kHand.uiAttach, nullptr, kHand.uiEffect);
        return EquipByIdPlain(usOverlay) ? 1 : 0;
    }
    return -1;
}

// ---- Re-equipping ------------------------------------------------------------------------------

void CharModel::ReequipAll(const uint8_t* pucRecord, bool bPreviewOrder)
{
    if (pucRecord == nullptr)
        return;
    uint8_t aucSaved[kRecordSize];
    // Copied first because the caller may pass GetAppearanceRecord(), the very bytes cleared on
    // the next line.
    std::memcpy(aucSaved, pucRecord, kRecordSize);
    ClearAppearanceRecord();
    // Plain items come before what covers them: slots 2, 4, 5 before costumes 8, 7, 6, and the hat
    // in 0 before 13. Slots 3 and 1 precede overlays 14 and 15, because overlay effects read the
    // hand item and its level from the record. The preview order leaves out 3, 1, 14 and 15.
    static constexpr uint8_t s_aucFull[] = {0, 2, 3, 1, 4, 5, 14, 15, 8, 7, 6, 19, 9, 12, 13, 10, 11, 16, 17, 18};
    static constexpr uint8_t s_aucPreview[] = {0, 2, 4, 5, 8, 7, 6, 19, 9, 12, 13, 10, 11, 16, 17, 18};
    const uint8_t* pucOrder = bPreviewOrder ? s_aucPreview : s_aucFull;
    const size_t uiCount = bPreviewOrder ? sizeof(s_aucPreview) : sizeof(s_aucFull);
    for (size_t i = 0; i < uiCount; ++i)
    {
        // Id and level both come from the saved copy, as the live record has been cleared and is
        // filled again by each EquipById.
        const uint16_t usId = SlotIn(aucSaved, pucOrder[i]);
        if (usId != kEmpty)
            EquipById(usId, NibbleIn(aucSaved, pucOrder[i]));
    }
}

void CharModel::ReequipHead()
{
    // These are the slots that ApplyEquipment only records while m_bFrozen is set, so calling this
    // after the flag is cleared brings their models in.
    for (uint32_t uiSlot : {0u, 12u, 13u})
        if (GetSlot(uiSlot) != kEmpty)
            EquipById(GetSlot(uiSlot), 0);
}

// ---- Sub-items -------------------------------------------------------------------------------

void CharModel::RemoveSubItems(int32_t iPosition)
{
    auto kRange = m_kSubItems.equal_range(iPosition);
    // Detaching first is safe for the node's lifetime, since the map still holds a reference until
    // the erase. A node that has already lost its parent is just dropped from the map.
    for (auto it = kRange.first; it != kRange.second; ++it)
        if (NiNode* pkParent = it->second->GetParent())
            pkParent->DetachChild(it->second.get());
    m_kSubItems.erase(kRange.first, kRange.second);
}

void CharModel::AttachSubItems(const CharItemInfo& kInfo, const CharItemView& kView)
{
    const int32_t iPosition = kInfo.uiEquipKind == 1 ? 2 : int32_t(kInfo.uiEquipKind);
    // Clearing the position first keeps a repeated equip from stacking copies.
    RemoveSubItems(iPosition);
    char acName[16];
    // Position 2 gives "_SubItem02". The remainder keeps the number to two digits, so the name
    // fits the 16 bytes.
    std::snprintf(acName, sizeof(acName), "%s%02d", "_SubItem", int(iPosition % 100));
    const CharSubItemEntry* pkEntries = m_ucGender == 1 ? kView.akSubMale : kView.akSubFemale;
    for (uint32_t i = 0; i + 1 < CharItemView::kSubItemCount; ++i)
        if (!AttachSubItem(iPosition, pkEntries[i].uiType, pkEntries[i].acModel, pkEntries[i].acTexture, acName))
            break;
    // The last entry stands apart from the list: it is tried even when a type 0 ended the loop
    // early.
    const CharSubItemEntry& kLast = pkEntries[CharItemView::kSubItemCount - 1];
    AttachSubItem(iPosition, kLast.uiType, kLast.acModel, kLast.acTexture, acName);
}

bool CharModel::AttachSubItem(int32_t iPosition, uint32_t uiType, const char* pcModel, const char* pcTexture,
                              const char* pcName)
{
    // Side: 0 none, 1 left ("Left" child), 2 right ("Right" child).
    struct Target
    {
        uint32_t uiAttach;
        uint32_t uiSide;
    };
    struct Placement
    {
        Target akTargets[2];
        uint32_t uiCount;
    };
    // Indexed by sub-item type; targets are attach point and side. Type 11 puts the left half on
    // point 7 and the right half on 8, while 12 and 13 each place one half. Types 27 and 28 hang
    // the whole model on a single shoe point. Type 8 has no target and attaches nothing.
    static constexpr Placement s_akTypes[29] = {
        {{}, 0},                      // 0: ends the list
        {{{0, 0}}, 1},   {{{1, 0}}, 1},  {{{2, 0}}, 1},  {{{3, 0}}, 1},  {{{4, 0}}, 1},  {{{5, 0}}, 1},
        {{{6, 0}}, 1},   {{}, 0},        {{{13, 0}}, 1}, {{{14, 0}}, 1},
        {{{7, 1}, {8, 2}}, 2},   {{{7, 1}}, 1},  {{{8, 2}}, 1},
        {{{17, 1}, {18, 2}}, 2}, {{{17, 1}}, 1}, {{{18, 2}}, 1},
        {{{11, 1}, {12, 2}}, 2}, {{{11, 1}}, 1}, {{{12, 2}}, 1},
        {{{19, 1}, {20, 2}}, 2}, {{{19, 1}}, 1}, {{{20, 2}}, 1},
        {{{21, 1}, {22, 2}}, 2}, {{{21, 1}}, 1}, {{{22, 2}}, 1},
        {{{15, 1}, {16, 2}}, 2}, {{{15, 0}}, 1}, {{{16, 0}}, 1},
    };
    // False tells AttachSubItems that its list has ended. A type beyond the table, or a missing
    // point or model, gives true, so the entries after it are still tried.
    if (uiType == 0)
        return false;
    if (uiType >= 29)
        return true;
    const Placement& kPlacement = s_akTypes[uiType];
    for (uint32_t t = 0; t < kPlacement.uiCount; ++t)
    {
        NiNode* pkPoint = GetAttachPoint(kPlacement.akTargets[t].uiAttach);
        NiRefPtr<NiNode> spModel = CharResourceCache::Get().GetPartModel(pcModel, m_ucClass, m_ucGender, pcTexture);
        // Skips this target alone; the other half of a pair can still be placed.
        if (pkPoint == nullptr || !spModel)
            continue;
        NiRefPtr<NiNode> spNode = spModel;
        if (kPlacement.akTargets[t].uiSide != 0)
        {
            // One model file holds both halves, so the wanted side's children are moved into a new
            // node. Without a child of that name the new node stays empty but is still attached
            // and recorded.
            spNode = new NiNode;
            NiNode* pkSide = FindNodeByName(spModel.get(), kPlacement.akTargets[t].uiSide == 1 ? "Left" : "Right");
            if (pkSide != nullptr)
                for (uint32_t i = 0; i < pkSide->GetArrayCount(); ++i)
                    if (NiRefPtr<NiAVObject> spChild = pkSide->GetAt(i))
                    {
                        pkSide->DetachChildAt(i);
                        spNode->AttachChild(spChild.get());
                    }
        }
        spNode->SetName(pcName);
        pkPoint->AttachChild(spNode.get());
        // The map entry is what lets RemoveSubItems find the node again by position.
        m_kSubItems.emplace(iPosition, spNode);
        Shade(spNode.get());
        // Works out world transforms now, so the new node is placed correctly before the next
        // regular update.
        pkPoint->Update(0.0f);
    }
    return true;
}

// ---- Upgrade effects -------------------------------------------------------------------------

bool CharModel::ApplyItemEffects(const CharItemRef& kItem, NiNode* pkItemModel)
{
    CharItemInfo kInfo;
    CharItemView kView;
    CharUpEffect kRow;
    if (!CharItemInfo::Find(kItem.usItemId, kInfo) || !CharItemView::Find(kItem.usItemId, kView) ||
        !CharUpEffect::Find(kView.usUpEffectKey, kRow))
        return false;
    const uint32_t uiLevel = kItem.ucUpgradeLevel & 0x0F;
    // Kept zero-based, so level 5 is stored as 4 and level 0 as -1. Both values are set even when
    // the level is too low to show anything.
    m_iLastUpgradeLevel = int32_t(uiLevel) - 1;
    m_usLastUpEffectKey = kRow.usKey;
    if (uiLevel < 2)
        return false;
    const CharModelHooks& kHooks = GetCharModelHooks();
    const uint32_t uiKind = kInfo.uiEquipKind;
    // 255 in the row means no effect at this level, and below likewise no texture; the two are
    // independent.
    if (kRow.EffectNumber(uiLevel) != 255 && uiKind < kEffectKinds)
    {
        std::vector<NiAVObject*> kPoints;
        CollectObjectsByName(pkItemModel, "WUP", kPoints);
        char acEffect[32];
        // Padded to three digits: number 7 gives "itemeffect007".
        std::snprintf(acEffect, sizeof(acEffect), "itemeffect%03u", unsigned(kRow.EffectNumber(uiLevel)));
        ReleaseItemEffects(uiKind);
        const float fTime = kHooks.kGetFrameTime ? kHooks.kGetFrameTime() : 0.0f;
        // A kind has room for two handles, so further "WUP" points get no effect. A point that is
        // not a node leaves its place at 0.
        for (uint32_t i = 0; i < 2 && i < kPoints.size(); ++i)
            if (NiNode* pkNode = AsNode(kPoints[i]))
            {
                if (kHooks.kAttachEffect)
                    m_aahItemEffects[uiKind][i] = kHooks.kAttachEffect(acEffect, pkNode, fTime);
            }
    }
    if (kRow.TextureNumber(uiLevel) != 255)
        ApplyUpgradeTexture(pkItemModel, kRow.TextureNumber(uiLevel));
    // New effects start hidden. The caller has to show them, as RefreshWeaponEffect does through
    // SetWeaponEffectVisible.
    if (uiKind < kEffectKinds && kHooks.kSetEffectVisible)
        for (CharEffectHandle hEffect : m_aahItemEffects[uiKind])
            if (hEffect != 0)
                kHooks.kSetEffectVisible(hEffect, false);
    return true;
}

// Copies two things from the upgrade's model file onto the item: its dynamic effects, and its
// glow, dark and detail maps with their animation. The maps come from the texturing property of
// the file's first geometry; without one nothing is changed.
bool CharModel::ApplyUpgradeTexture(NiNode* pkItemModel, uint8_t ucNumber)
{
    NiNode* pkEffect = CharResourceCache::Get().GetUpgradeEffect(ucNumber);
    NiGeometry* pkSourceGeometry = FirstGeometryOf(pkEffect);
    NiProperty* pkSourceProperty = pkSourceGeometry ? pkSourceGeometry->GetProperty(NiProperty::TEXTURING) : nullptr;
    if (pkSourceProperty == nullptr)
        return false;
    const NiTexturingProperty* pkSource = static_cast<NiTexturingProperty*>(pkSourceProperty);
    NiTimeController* pkSourceTransform =
        pkSourceProperty->GetControllerOfType(&NiTextureTransformController::ms_kTypeRecord);
    // The file's dynamic effects light the item model.
    if (NiNode* pkEffectNode = FindNodeByName(pkEffect, "EffectNode"); pkEffectNode != nullptr && pkItemModel != nullptr)
    {
        const NiPtrList<NiDynamicEffect>& kEffects = pkEffectNode->GetEffectList();
        if (!kEffects.IsEmpty())
        {
            NiPosition kPos = kEffects.GetHeadPos();
            while (kPos)
            {
                NiDynamicEffect* pkSource = kEffects.GetNext(kPos);
                if (pkSource == nullptr)
                    continue;
                CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
                // The item gets a copy, which leaves the list being walked and its owner
                // unchanged.
                NiRefPtr<NiObject> spCopy = pkSource->Clone();
                if (!IsKindOf(&NiDynamicEffect::ms_kTypeRecord, static_cast<NiObject*>(spCopy.get())))
                    continue;
                NiDynamicEffect* pkCopy = static_cast<NiDynamicEffect*>(spCopy.get());
                pkItemModel->AttachChild(pkCopy);
                // AttachChild only places the light in the scene; it lights the item because the
                // item is also entered as an affected node. UpdateEffects after the loop passes
                // this down to the geometry.
                pkCopy->AttachAffectedNode(pkItemModel);
            }
            pkItemModel->UpdateEffects();
        }
    }
    NiNode* pkGroup = FindNodeByName(pkItemModel, "LODGroup01");
    // Without this group no maps are copied and the result is false, though the dynamic effects
    // above have been added by then.
    if (pkGroup == nullptr)
        return false;
    // Walks the whole subtree with an explicit stack, so the geometry of each LOD level below the
    // group gets the maps.
    std::vector<NiAVObject*> kStack{pkGroup};
    while (!kStack.empty())
    {
        NiAVObject* pkObject = kStack.back();
        kStack.pop_back();
        if (NiNode* pkNode = AsNode(pkObject))
        {
            for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
                if (pkNode->GetAt(i))
                    kStack.push_back(pkNode->GetAt(i));
            continue;
        }
        NiProperty* pkProperty = pkObject->GetProperty(NiProperty::TEXTURING);
        // Maps are added to a texturing property the geometry already has; none is created here.
        if (!IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject) || pkProperty == nullptr)
            continue;
        NiTexturingProperty* pkTarget = static_cast<NiTexturingProperty*>(pkProperty);
        const NiTexturingMap* pkLastCopied = nullptr;
        // A slot that is empty in the source keeps the item's own map. The order decides which map
        // is animated: with both glow and detail present, detail is copied last.
        for (uint32_t uiSlot : {uint32_t(NiTexturingProperty::GLOW_INDEX), uint32_t(NiTexturingProperty::DARK_INDEX),
                                uint32_t(NiTexturingProperty::DETAIL_INDEX)})
            if (const NiTexturingMap* pkMap = pkSource->GetMap(uiSlot))
            {
                pkTarget->SetMap(uiSlot, std::make_unique<NiTexturingMap>(*pkMap));
                pkTarget->UpdateMultiTextureFlag(false);
                // Read back from the target because the controller must drive the item's own copy,
                // not the source's map.
                pkLastCopied = pkTarget->GetMap(uiSlot);
            }
        // The file's scrolling or turning of its map goes on over the last map copied here.
        if (pkSourceTransform != nullptr && pkLastCopied != nullptr)
        {
            CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
            // Each geometry needs its own controller, since one controller drives one map. The
            // copy is released from its target before SelectMap ties it to the new map and
            // property.
            NiRefPtr<NiObject> spCopy = pkSourceTransform->Clone();
            if (auto* pkCopy = static_cast<NiTextureTransformController*>(
                    CastIfKindOf(&NiTextureTransformController::ms_kTypeRecord, spCopy.get())))
            {
                pkCopy->SetTarget(nullptr);
                pkCopy->SelectMap(pkLastCopied, pkTarget);
            }
        }
        pkObject->UpdateProperties();
    }
    return true;
}

void CharModel::ApplyOverlayEffects(NiNode* pkModel)
{
    // An overlay has no level in the record, so its effects come from the hand item it hides.
    CharItemInfo kHand;
    if (!GetHandItemRow(kHand))
        return;
    // The hand item's own level: a weapon's (kind 12) in the high nibble, a shield's in the low one,
    // whichever overlay is worn.
    const uint8_t ucLevel = kHand.uiEquipKind == 12 ? uint8_t(m_aucRecord[40] >> 4) : uint8_t(m_aucRecord[40] & 0x0F);
    if (ucLevel == 0 || kHand.uiWeaponType == 0)
        return;
    CharItemRef kItem;
    kItem.usItemId = kHand.usItemId;
    kItem.ucUpgradeLevel = ucLevel;
    // The handles land under kind 10 or 12, the hand item's kind, although the model is the
    // overlay's.
    ApplyItemEffects(kItem, pkModel);
}

// ---- Mini monster, visibility, weapon code ---------------------------------------------------

void CharModel::UpdateMiniMonster(bool bShow)
{
    const CharModelHooks& kHooks = GetCharModelHooks();
    // The running effect is removed in both cases, so showing amounts to a fresh start.
    if (m_hMiniMonsterEffect != 0 && kHooks.kRemoveEffect)
        kHooks.kRemoveEffect(m_hMiniMonsterEffect);
    m_hMiniMonsterEffect = 0;
    if (!bShow)
    {
        m_bMiniMonster = false;
        return;
    }
    CharItemInfo kInfo;
    // The chest item must itself allow the mini monster; otherwise the flag is cleared as if it
    // had been switched off.
    if (!CharItemInfo::Find(GetSlot(19), kInfo) || kInfo.ucMiniMonster != 1)
    {
        m_bMiniMonster = false;
        return;
    }
    std::vector<NiAVObject*> kMinis;
    // The "Mini" nodes belong to the chest item's model, so that model has to be attached before
    // this call, as ApplyEquipment does.
    CollectObjectsByName(GetAttachPoint(ATTACH_CHEST), "Mini", kMinis);
    const float fTime = kHooks.kGetFrameTime ? kHooks.kGetFrameTime() : 0.0f;
    for (NiAVObject* pkMini : kMinis)
        if (NiNode* pkNode = AsNode(pkMini))
        {
            if (kHooks.kAttachEffect)
                m_hMiniMonsterEffect = kHooks.kAttachEffect("MiniMon_Auto", pkNode, fTime);
        }
}

void CharModel::SetItemEffectsVisible(bool bVisible)
{
    const CharModelHooks& kHooks = GetCharModelHooks();
    if (!kHooks.kSetEffectVisible)
        return;
    // Covers the upgrade effects of each kind. The mini monster has its own handle and is switched
    // by SetMiniMonsterVisible.
    for (const auto& kPair : m_aahItemEffects)
        for (CharEffectHandle hEffect : kPair)
            if (hEffect != 0)
                kHooks.kSetEffectVisible(hEffect, bVisible);
}

void CharModel::SetMiniMonsterVisible(bool bVisible)
{
    if (m_hMiniMonsterEffect != 0 && GetCharModelHooks().kSetEffectVisible)
        GetCharModelHooks().kSetEffectVisible(m_hMiniMonsterEffect, bVisible);
}

bool CharModel::GetHandItemRow(CharItemInfo& kRow) const
{
    // The weapon wins over the shield. A weapon row with weapon type 0 is passed over, and kRow is
    // then filled from slot 3, so its contents count only when the result is true.
    if (CharItemInfo::Find(GetSlot(1), kRow) && kRow.uiWeaponType != 0)
        return true;
    return CharItemInfo::Find(GetSlot(3), kRow);
}

int32_t CharModel::GetWeaponGroupCode() const
{
    const CharModelHooks& kHooks = GetCharModelHooks();
    // The overlay question goes to the player's own inventory, not to this model's record; the
    // answer picks which record slots are read.
    const bool bOverlay = kHooks.kHasOverlayWeaponEquipped && kHooks.kHasOverlayWeaponEquipped();
    CharItemInfo kWeapon;
    if (CharItemInfo::Find(GetSlot(bOverlay ? 15 : 1), kWeapon))
    {
        const uint32_t W = kWeapon.uiWeaponType;
        const bool T = kWeapon.ucTwoHanded != 0;
        const bool bSword = W == 1 || (W >= 4 && W <= 9) || W == 13;
        // Differs from bSword by leaving out type 4: one-handed type 4 gives 10, but two-handed it
        // falls through to 70. A type 5 weapon gives 10 or 20 by the same flag.
        const bool bTwoHandSword = W == 1 || (W >= 5 && W <= 9) || W == 13;
        if (!T && bSword)
            return 10;
        if (T && bTwoHandSword)
            return 20;
        if (W == 10)
            return 40;
        if (W == 3 || W == 11)
            return 60;
        if (T && W == 4)
            return 70;
        if (T && W == 16)
            return 80;
        // A weapon that matches no group ends with 0 here. The shield is consulted only when the
        // weapon slot has no item row.
        return 0;
    }
    CharItemInfo kShield;
    return CharItemInfo::Find(GetSlot(bOverlay ? 14 : 3), kShield) && kShield.uiWeaponType == 2 ? 30 : 0;
}

// ---- Weapon effect ---------------------------------------------------------------------------

void CharModel::RefreshWeaponEffect()
{
    // Released before the flag is tested, so calling this after switching the flag off takes the
    // effects away.
    ReleaseItemEffects(12);
    const uint16_t usWeapon = GetSlot(1);
    if (!m_bWeaponEffect || usWeapon == kEmpty)
        return;
    NiNode* pkPoint = GetAttachPoint(ATTACH_WEAPON);
    // AttachEquipmentNode hangs equipment under this name, so this finds the model now on the
    // point. Without one there is nowhere to place effects.
    NiNode* pkModel = pkPoint != nullptr ? FindNodeByName(pkPoint, "EquipedNode") : nullptr;
    if (pkModel == nullptr)
        return;
    CharItemRef kItem;
    kItem.usItemId = usWeapon;
    kItem.ucUpgradeLevel = GetNibble(1);
    ApplyItemEffects(kItem, pkModel);
    // Needed because ApplyItemEffects leaves the new effects hidden.
    SetWeaponEffectVisible(true);
}

void CharModel::SetWeaponEffectVisible(bool bVisible)
{
    const CharModelHooks& kHooks = GetCharModelHooks();
    if (!kHooks.kSetEffectVisible)
        return;
    for (CharEffectHandle hEffect : m_aahItemEffects[12])
        if (hEffect != 0)
            kHooks.kSetEffectVisible(hEffect, bVisible);
}

// ---- Items held in the hands ------------------------------------------------------------------

void CharModel::HoldInHands(uint16_t usItemId)
{
    // Hand positions 11 (shield) and 13 (weapon) with their overlay and plain slots.
    struct Hand
    {
        uint32_t uiPosition, uiOverlaySlot, uiPlainSlot, uiAttach, uiEffect;
    };
    static constexpr Hand s_akHands[2] = {{11, 14, 3, ATTACH_SHIELD, 10}, {13, 15, 1, ATTACH_WEAPON, 12}};
    // Nothing is held at the start, so passing 0xFFFF then is a no-op and does not equip the hands
    // again.
    if (usItemId == m_usHeldItem)
        return;
    for (const Hand& kHand : s_akHands)
    {
        RemoveSubItems(int32_t(kHand.uiPosition));
        ReleaseItemEffects(kHand.uiPosition);
        // Attaching null empties the point and releases the plain item's effects; the two lines
        // before deal with the overlay's. The record slots are left alone, which is what makes the
        // way back possible.
        AttachEquipmentNode(kHand.uiAttach, nullptr, kHand.uiEffect);
    }
    m_usHeldItem = usItemId;
    if (usItemId != kEmpty)
    {
        if (NiRefPtr<NiNode> spModel = CharResourceCache::Get().GetItemPartModel(usItemId, 0xFF))
            AttachEquipmentNode(ATTACH_WEAPON, spModel.get(), 12);
        return;
    }
    // Back to what the slots hold: the overlay item of a hand where one is worn, else its plain one.
    for (const Hand& kHand : s_akHands)
    {
        // With an overlay worn the plain item need not be applied, as ApplyEquipment would only
        // record it again.
        const uint16_t usOverlay = GetSlot(kHand.uiOverlaySlot);
        if (usOverlay != kEmpty)
            EquipByIdPlain(usOverlay);
        else
            EquipSlot(kHand.uiPlainSlot);
    }
}
