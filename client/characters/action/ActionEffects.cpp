#include "client/characters/action/ActionEffects.h"

#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/world/effect/EffectManager.h"

namespace
{
// The record's 32-bit value at a byte offset (the record's raw bytes, little-endian).
int32_t RawI32(const ActionRecord& kRecord, size_t uiAt)
{
    uint32_t uiValue = 0;
    for (size_t i = 0; i < 4; ++i)
        uiValue |= uint32_t(kRecord.aucRaw[uiAt + i]) << (8 * i);
    return int32_t(uiValue);
}

// The ground below (x, y); without ground there, the point at the given height.
NiPoint3 GroundBelow(float fX, float fY, float fFallbackZ)
{
    NiPoint3 kPoint;
    if (char_world::GetGroundPoint(fX, fY, kPoint))
        return kPoint;
    return NiPoint3(fX, fY, fFallbackZ);
}

// The direction the caster's turn aims at; its current heading before any turn was started.
NiPoint3 FacingDirection(Char& rkCaster)
{
    const NiPoint3 kAim = rkCaster.GetRotate().m_kTo;
    return kAim.Length() >= 0.01f ? kAim : rkCaster.GetHeadingVector();
}
}  // namespace

bool GetCharEffectPoint(const Char& kChar, uint32_t uiKind, NiPoint3& rkPoint, NiAVObject*& rpkNode)
{
    rpkNode = nullptr;
    if (uiKind == 8)
    {
        rkPoint = kChar.GetLookAtCameraPoint();
        rpkNode = kChar.GetRoot();
        return true;
    }
    // Kind: the model's attach point and the height above the position when it is missing. Kind 1
    // is the chest, the point hits and projectiles aim at; kind 3 the weapon.
    struct KindPoint
    {
        uint32_t uiKind;
        uint32_t uiAttach;
        float fRaise;
    };
    static constexpr KindPoint kakPoints[] = {
        {0, CharModel::ATTACH_HAT, 53.0f},   {1, CharModel::ATTACH_CHEST, 30.0f},
        {2, CharModel::ATTACH_FACE, 25.0f},  {3, CharModel::ATTACH_WEAPON, 25.0f},
        {4, CharModel::ATTACH_MOUTH, 10.0f}, {5, CharModel::ATTACH_CHEST, 10.0f},
        {11, CharModel::ATTACH_LEFT_BRACELET, 10.0f},
    };
    for (const KindPoint& kEntry : kakPoints)
    {
        if (kEntry.uiKind != uiKind)
            continue;
        if (NiNode* pkNode = kChar.GetModel().GetAttachPoint(kEntry.uiAttach))
        {
            rpkNode = pkNode;
            rkPoint = pkNode->GetWorldTranslate();
            return true;
        }
        rkPoint = kChar.GetPosition();
        rkPoint.z += kEntry.fRaise;
        return true;
    }
    return false;
}

void PlayActionEffect(const ActionRecord& kRecord, uint32_t uiSlot, Char& rkCaster, Char* pkTarget,
                      bool bUseGroundTarget)
{
    if (uiSlot >= ActionRecord::kEffectCount)
        return;
    const char* pcName = kRecord.GetEffect(uiSlot);
    if (pcName == nullptr)
        return;
    // A leading '*' binds the effect to the caster's current sequence: it ends when that changes.
    const bool bBound = pcName[0] == '*';
    if (bBound)
        ++pcName;
    if (pcName[0] == '\0')
        return;

    ActionEffectPlacement kPlacement;
    kPlacement.usCaster = rkCaster.GetHandle();
    // The node the effect may hang on; only a kind with an attach character gives one.
    NiAVObject* pkNode = nullptr;
    float fGroundX = 0.0f;
    float fGroundY = 0.0f;
    bool bGroundPending = false;
    rkCaster.GetServerPosition(fGroundX, fGroundY, bGroundPending);
    const uint32_t uiKind = uint32_t(kRecord.aiEffectAttach[uiSlot]);
    if (bUseGroundTarget && bGroundPending)
    {
        kPlacement.kPoint = GroundBelow(fGroundX, fGroundY, rkCaster.GetPosition().z);
        rkCaster.ClearServerPositionFlag();
    }
    else
    {
        NiAVObject* pkKindNode = nullptr;
        NiPoint3 kCasterChest;
        switch (uiKind)
        {
        case 0: case 1: case 2: case 3: case 4: case 5: case 8: case 11:
            GetCharEffectPoint(rkCaster, uiKind, kPlacement.kPoint, pkNode);
            break;
        case 6: case 7:
            if (pkTarget == nullptr)
                return;
            GetCharEffectPoint(*pkTarget, 1, kPlacement.kPoint, pkKindNode);
            GetCharEffectPoint(rkCaster, 1, kCasterChest, pkKindNode);
            kPlacement.kPoint.z = kCasterChest.z;
            break;
        case 9:
            if (pkTarget == nullptr)
                return;
            GetCharEffectPoint(*pkTarget, 8, kPlacement.kPoint, pkNode);
            break;
        case 10:
            if (pkTarget == nullptr)
                return;
            GetCharEffectPoint(*pkTarget, 1, kPlacement.kPoint, pkKindNode);
            break;
        case 12:
            if (pkTarget == nullptr)
                return;
            pkNode = pkTarget->GetModel().GetAttachPoint(CharModel::ATTACH_LEFT_BRACELET);
            if (pkNode != nullptr)
                GetCharEffectPoint(*pkTarget, 11, kPlacement.kPoint, pkKindNode);
            else
                kPlacement.kPoint = pkTarget->GetLookAtCameraPoint();
            break;
        case 13:
            kPlacement.kPoint = GroundBelow(fGroundX, fGroundY, rkCaster.GetPosition().z);
            break;
        default:
            // No point of its own: where the caster stands.
            kPlacement.kPoint = rkCaster.GetPosition();
            break;
        }
    }
    // The slot's attach flag (32-bit at byte 240 + 4 n): hang on the node when there is one, in
    // the effect list of the character the node belongs to (the target for kinds 9 and 12).
    if (RawI32(kRecord, 240 + 4 * size_t(uiSlot)) != 0 && pkNode != nullptr)
    {
        kPlacement.pkNode = pkNode;
        Char& rkHolder = (uiKind == 9 || uiKind == 12) && pkTarget != nullptr ? *pkTarget : rkCaster;
        kPlacement.pkList = &rkHolder.GetEffectList();
    }
    if (bBound)
        kPlacement.uiBoundSequence = uint32_t(kRecord.iSequenceId);
    // The slot's turn flag (32-bit at byte 252 + 4 n).
    if (kRecord.aiEffectValue[uiSlot] != 0)
    {
        kPlacement.bTurn = true;
        kPlacement.kDirection = FacingDirection(rkCaster);
    }
    EffectManager::Get().PlaceActionEffect(pcName, kPlacement, rkCaster.GetFrameTime());
}
