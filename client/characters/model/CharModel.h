#pragma once
// CharModel: turns a character's loaded skeleton model into a dressed figure. It finds the named
// attach points and body parts of the skeleton, puts face, eye shape and hair on it, hangs
// equipment models on attach points, replaces the body parts (Body, Leg, Shoes) by the parts of
// set models while keeping them skinned to the character's own bones, and switches parts on and
// off. Which item goes where (the equipment record, costumes that cover other groups, sub-items,
// upgrade effects) is the equipment half (CharModel_equip.cpp).
//
// Models, textures and sets come from the character resource cache; effects, shading and the
// inventory query go through CharModelHooks. Every operation tolerates a missing attach point,
// table row or cache entry by skipping that step.
//
// Lifetime: one per character, built when its skeleton is loaded; the skeleton root is borrowed
// (the character holds it). Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include "client/characters/model/CharModelHooks.h"
#include "client/characters/model/CharShading.h"

#include <cstdint>
#include <map>

class CharSetParts;
class NiAVObject;
class NiGeometry;
class NiNode;
class NiTexture;
struct CharItemInfo;
struct CharItemView;

// An equipped item as the model needs it: the id and its upgrade level.
struct CharItemRef
{
    uint16_t usItemId = 0xFFFF;
    uint8_t ucUpgradeLevel = 0;
};

class CharModel
{
public:
    static constexpr uint32_t kAttachCount = 24;
    static constexpr uint32_t kHairPartCount = 6;
    static constexpr uint32_t kRecordSize = 43;
    static constexpr uint32_t kRecordSlots = 20;
    static constexpr uint32_t kEffectKinds = 29;
    // The effect slot of a node that carries no item effects (hair parts): nothing is released.
    static constexpr uint32_t kNoEffectSlot = kEffectKinds;
    static constexpr uint16_t kEmpty = 0xFFFF;

    enum AttachPoint : uint32_t
    {
        ATTACH_HAT = 0,
        ATTACH_HAIR = 1,
        ATTACH_FACE = 2,
        ATTACH_EYE = 3,
        ATTACH_MOUTH = 4,
        ATTACH_CHEST = 5,
        ATTACH_BACK = 6,
        ATTACH_LEFT_SHOULDER = 7,
        ATTACH_RIGHT_SHOULDER = 8,
        ATTACH_SHIELD = 9,
        ATTACH_WEAPON = 10,
        ATTACH_LEFT_BRACELET = 11,
        ATTACH_RIGHT_BRACELET = 12,
        ATTACH_BELT = 13,
        ATTACH_TAIL = 14,
        ATTACH_LEFT_SHOES = 15,
        ATTACH_RIGHT_SHOES = 16,
        ATTACH_WORLD = 23,
    };
    enum Group : uint32_t
    {
        GROUP_BODY = 0,
        GROUP_LEG = 1,
        GROUP_SHOES = 2,
    };

    CharModel();
    virtual ~CharModel();
    CharModel(const CharModel&) = delete;
    CharModel& operator=(const CharModel&) = delete;

    static const char* GetAttachName(uint32_t uiIndex);

    // ---- Building ----------------------------------------------------------------------------
    // A full lookup for player figures (class id not 0), the reduced one otherwise; then the
    // head height (z of HairLink's world position, 53 without HairLink).
    bool BuildFromSkeleton(NiNode* pkRoot);
    bool FindAttachPoints(NiNode* pkRoot);
    // Only HairLink, Chest, Shield, Weapon, LeftShoesAcc, RightShoesAcc; false at the first
    // missing one (those found before stay set).
    bool FindAttachPointsReduced(NiNode* pkRoot);
    bool FindLodParts(uint32_t uiLod, const char* pcGroupName);
    void ClearAttachPoints();
    // Byte 0: bits 0-1 base bits, 2-6 class, 7 gender; byte 1 hair; byte 2 hair colour; byte 3 the
    // FaceInfo row giving the face id and face texture id (each kept unless 255).
    void SetBaseAppearance(const uint8_t aucShape[4]);

    // ---- Face, eyes, hair --------------------------------------------------------------------
    void ApplyFace();
    void SetEyeShape(NiNode* pkNode);
    void SetEyeState(uint8_t ucFlags);
    void SetHair(uint8_t ucHairId);
    void SetHairPart(uint32_t uiPart, uint8_t ucHairKey, uint8_t ucFlag, const char* pcName, const char* pcTexture);
    void ClearHair();
    void SetHairColor(uint8_t ucRowIndex);
    void SetHairPartsVisible(uint8_t ucFlags);

    // ---- Attach points -----------------------------------------------------------------------
    // Hangs the node (none: only removes) as the attach point's "EquipedNode" ("HairPartsNode"
    // at HairLink), releasing the item effects of the effect slot. False without the point.
    bool AttachEquipmentNode(uint32_t uiIndex, NiNode* pkNode, uint32_t uiEffectSlot);
    void SetAttachVisible(uint32_t uiIndex, bool bVisible);
    void ShowNonEquipmentChildren(uint32_t uiIndex, bool bVisible);

    // ---- Body parts --------------------------------------------------------------------------
    // Replaces the group's part (all three LODs when both sides have LOD groups, else only the
    // current part) by the set's; false at the first LOD that cannot be replaced.
    bool ReplaceBodyPart(uint32_t uiGroup, CharSetParts* pkSet);
    // Replaces one geometry slot by a clone of the set geometry's part node, reskinned to the
    // skeleton's bones (attach-point subtrees are never searched). uiLod -1: no LOD entry.
    bool ReplacePartGeometry(NiGeometry*& rpkSlot, NiGeometry* pkSetGeometry, int32_t iLod);
    // Points the skeleton's bone-LOD controller at the clone of the set geometry pkNew in place
    // of pkOld at the level: the entry of pkOld takes a skin over the skeleton's bones built from
    // the set's own entry of pkNew. False when either controller, level or entry is missing.
    bool RebindBoneLod(int32_t iLod, NiGeometry* pkOld, NiGeometry* pkNew, NiGeometry* pkClone);
    void SetPartTexture(uint32_t uiGroup, NiTexture* pkTexture);
    // The first NiNode of the skeleton of that name, not inside an attach point's subtree.
    NiNode* FindBone(const char* pcName) const;

    // ---- Other -------------------------------------------------------------------------------
    static bool ApplyTextureToSubtree(NiAVObject* pkNode, NiTexture* pkTexture);
    void UpdateWorldObject(float fTime);
    void SetWorldObject(NiAVObject* pkObject);

    // ---- Equipment (CharModel_equip.cpp) ------------------------------------------------------
    void SetAppearanceRecord(const uint8_t* pucRecord);
    void ClearAppearanceRecord();
    bool ApplyEquipment(const CharItemRef* pkItem);
    bool RemoveEquipment(uint32_t uiKind);
    bool EquipById(uint16_t usItemId, uint8_t ucLevel);
    bool EquipByIdPlain(uint16_t usItemId) { return EquipById(usItemId, 0); }
    // Saves the record, clears it and equips slot by slot in the character's order, or the
    // preview order (no hand items).
    void ReequipAll(const uint8_t* pucRecord, bool bPreviewOrder = false);
    void ReequipHead();
    int32_t GetWeaponGroupCode() const;
    bool GetHandItemRow(CharItemInfo& kRow) const;
    void SetItemEffectsVisible(bool bVisible);
    void SetMiniMonsterVisible(bool bVisible);
    void UpdateMiniMonster(bool bShow);
    bool ApplyItemEffects(const CharItemRef& kItem, NiNode* pkItemModel);
    bool ApplyUpgradeTexture(NiNode* pkItemModel, uint8_t ucNumber);
    // The weapon effect: the upgrade effects of the item in the weapon slot (kind 12), shown
    // while the flag is on. The flag alone changes nothing on the model; RefreshWeaponEffect
    // removes the effects and, while the flag is on, makes them again on the weapon's model.
    void SetWeaponEffectOn(bool bOn) { m_bWeaponEffect = bOn; }
    bool IsWeaponEffectOn() const { return m_bWeaponEffect; }
    void RefreshWeaponEffect();
    void SetWeaponEffectVisible(bool bVisible);
    // An item held in the hands in place of the hand equipment (a gatherer's tool or bundle): the
    // item's model on the weapon point, the shield point empty; 0xFFFF puts the hand equipment
    // back as the slots hold it. The held id is kept even when the item has no model (the hands
    // are then empty).
    void HoldInHands(uint16_t usItemId);
    uint16_t GetHeldItem() const { return m_usHeldItem; }

    // ---- State -------------------------------------------------------------------------------
    NiNode* GetAttachPoint(uint32_t uiIndex) const { return uiIndex < kAttachCount ? m_apkAttach[uiIndex] : nullptr; }
    NiNode* GetSkeletonRoot() const { return m_pkRoot; }
    NiGeometry* GetCurrentPart(uint32_t uiGroup) const { return uiGroup < 3 ? m_apkCurrentParts[uiGroup] : nullptr; }
    NiGeometry* GetLodPart(uint32_t uiGroup, uint32_t uiLod) const
    {
        return uiGroup < 3 && uiLod < 3 ? m_apkLodParts[uiGroup * 3 + uiLod] : nullptr;
    }
    uint32_t GetLodCount() const { return m_uiLodCount; }
    NiAVObject* GetHairPart(uint32_t uiPart) const { return uiPart < kHairPartCount ? m_aspHairParts[uiPart].get() : nullptr; }
    NiAVObject* GetFacePart() const { return m_spFacePart.get(); }
    NiNode* GetFaceNode() const { return m_pkFaceNode; }
    NiNode* GetCurrentEyeShape() const { return m_pkCurrentEyeShape; }
    bool IsHairHidden() const { return m_bHairHidden; }
    float GetHeadHeight() const { return m_fHeadHeight; }
    uint8_t GetClassId() const { return m_ucClass; }
    void SetClassId(uint8_t ucClass) { m_ucClass = ucClass & 0x1F; }
    uint8_t GetGender() const { return m_ucGender; }
    void SetGender(uint8_t ucGender) { m_ucGender = ucGender; }
    uint8_t GetHairId() const { return m_ucHairId; }
    uint8_t GetHairColor() const { return m_ucHairColor; }
    uint8_t GetFaceId() const { return m_ucFaceId; }
    uint8_t GetFaceTextureId() const { return m_ucFaceTextureId; }
    void SetFaceIds(uint8_t ucFace, uint8_t ucTexture) { m_ucFaceId = ucFace; m_ucFaceTextureId = ucTexture; }
    uint16_t GetMobId() const { return m_usMobId; }
    void SetMobId(uint16_t usMobId) { m_usMobId = usMobId; }
    int32_t GetModelValue() const { return m_iModelValue; }
    void SetModelValue(int32_t iValue) { m_iModelValue = iValue; }
    bool IsFrozen() const { return m_bFrozen; }
    void SetFrozen(bool bFrozen) { m_bFrozen = bFrozen; }
    bool IsSkinShaderOn() const { return m_bSkinShaderOn; }
    // The skin shader pair (spectral glow, greyscale) put on or taken off the whole model.
    void SetSkinShaderOn(bool bOn);
    void SetSkinShaders(const char* pcSkinned, const char* pcUnskinned);
    SkinShaderSet& GetSkinShaderSet() { return m_kSkinShaders; }
    void SetMiniMonsterFlag(bool bFlag) { m_bMiniMonster = bFlag; }
    bool GetMiniMonsterFlag() const { return m_bMiniMonster; }
    void* GetSkeletonObject() const { return m_pvSkeletonObject; }
    void SetSkeletonObject(void* pvObject) { m_pvSkeletonObject = pvObject; }
    const uint8_t* GetAppearanceRecord() const { return m_aucRecord; }
    uint16_t GetSlot(uint32_t uiSlot) const;
    bool IsGroupCovered(uint32_t uiGroup) const { return uiGroup < 3 && m_abCovered[uiGroup]; }
    size_t GetSubItemCount(int32_t iPosition) const { return m_kSubItems.count(iPosition); }
    CharEffectHandle GetItemEffect(uint32_t uiKind, uint32_t uiWhich) const
    {
        return uiKind < kEffectKinds && uiWhich < 2 ? m_aahItemEffects[uiKind][uiWhich] : 0;
    }
    CharEffectHandle GetMiniMonsterEffect() const { return m_hMiniMonsterEffect; }

private:
    void SetSlot(uint32_t uiSlot, uint16_t usItemId);
    uint8_t GetNibble(uint32_t uiSlot) const;
    void SetNibble(uint32_t uiSlot, uint8_t ucLevel);
    void ReleaseItemEffects(uint32_t uiKind);
    void Shade(NiAVObject* pkModel);
    // Equipment steps (CharModel_equip.cpp).
    bool AttachByKind(uint32_t uiKind, NiNode* pkModel);
    void AttachSubItems(const CharItemInfo& kInfo, const CharItemView& kView);
    bool AttachSubItem(int32_t iPosition, uint32_t uiType, const char* pcModel, const char* pcTexture,
                       const char* pcName);
    void RemoveSubItems(int32_t iPosition);
    void CoverBody(const CharItemInfo& kInfo, const CharItemView& kView);
    void RestoreUncovered(const CharItemView* pkOld, uint32_t uiKind, const bool abStillCovered[3]);
    void UncoverBody(const CharItemView& kOld);
    void ReapplyGroup(uint32_t uiGroup);
    void RestoreGroup(uint32_t uiGroup);
    void SetCoveredGroup(uint32_t uiGroup);
    bool EquipSlot(uint32_t uiSlot);
    int32_t SettleHands();
    void ApplyOverlayEffects(NiNode* pkModel);
    bool FindHairRow(struct CharHairInfo& kRow) const;

    NiRefPtr<NiAVObject> m_aspHairParts[kHairPartCount];
    NiRefPtr<NiAVObject> m_spFacePart;
    NiNode* m_apkAttach[kAttachCount] = {};
    NiNode* m_pkFaceNode = nullptr;
    uint8_t m_ucFaceId = 0;
    NiNode* m_pkEyeShapeNode = nullptr;
    uint8_t m_ucEyeState = 1;
    NiNode* m_pkCurrentEyeShape = nullptr;
    bool m_bHairHidden = false;
    uint8_t m_ucBaseBits = 0;
    uint8_t m_ucGender = 1;
    uint8_t m_ucHairId = 255;
    uint8_t m_ucHairColor = 0;
    uint8_t m_ucFaceTextureId = 0;
    uint16_t m_usMobId = 0xFFFF;
    uint8_t m_ucClass = 0;
    uint8_t m_aucRecord[kRecordSize] = {};
    int32_t m_iModelValue = -1;
    float m_fHeadHeight = 30.0f;
    bool m_abCovered[3] = {};
    NiNode* m_pkRoot = nullptr;
    NiGeometry* m_apkCurrentParts[3] = {};
    uint32_t m_uiLodCount = 0;
    NiGeometry* m_apkLodParts[9] = {};
    void* m_pvSkeletonObject = nullptr;
    NiRefPtr<NiAVObject> m_spWorldObject;
    CharEffectHandle m_aahItemEffects[kEffectKinds][2] = {};
    int32_t m_iLastUpgradeLevel = -1;
    uint16_t m_usLastUpEffectKey = 0xFFFF;
    std::multimap<int32_t, NiRefPtr<NiNode>> m_kSubItems;
    bool m_bSkinShaderOn = false;
    SkinShaderSet m_kSkinShaders;
    bool m_bMiniMonster = false;
    CharEffectHandle m_hMiniMonsterEffect = 0;
    bool m_bFrozen = false;
    bool m_bWeaponEffect = false;
    uint16_t m_usHeldItem = 0xFFFF;
};
