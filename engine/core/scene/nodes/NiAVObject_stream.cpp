// NiAVObject: scene-file streaming, cloning, comparison and debug lines.
#include "engine/core/scene/nodes/NiAVObject.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiCollisionObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/property/NiProperty.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// File versions at which the stored layout changed. LoadBinary tests them in ascending order and
// each step works on the flags left by the one before, so a file older than all five goes through
// every conversion.
constexpr uint32_t kAVFlagsBit8Version = NiObjectStream::PackVersion(5, 0, 0, 1);
constexpr uint32_t kAVCollisionLinkVersion = NiObjectStream::PackVersion(5, 0, 0, 19);
constexpr uint32_t kAVSixFlagBitsVersion = NiObjectStream::PackVersion(10, 0, 1, 2);
constexpr uint32_t kAVCollisionModesVersion = NiObjectStream::PackVersion(10, 0, 1, 6);
constexpr uint32_t kAVSortFlagVersion = NiObjectStream::PackVersion(20, 0, 0, 4);

// The legacy collision type that means "no collision data".
constexpr uint32_t kAVLegacyNoCollision = 2;

// The class name under which the object was stored, as the stream reports it: old names are read
// as newer classes ("NiCollisionSwitch" as NiNode). An object loaded outside the stream's object
// loop has none reported; its own class name stands in.
const char* StoredClassName(const NiAVObject& kObject, const NiObjectStream& kStream)
{
    const char* pcStored = kStream.GetLoadingClassName();
    return pcStored[0] != '\0' ? pcStored : kObject.GetTypeRecord()->GetName();
}
} // namespace

// ---- Loading ------------------------------------------------------------------------------------

void NiAVObject::LoadBinary(NiObjectStream& kStream)
{
    NiObjectNET::LoadBinary(kStream);
    const uint32_t uiVersion = kStream.GetFileVersion();

    uint16_t usFlags = 0;
    kStream.ReadUInt16(usFlags);
    // The upper byte moves up one place and leaves bit 8 clear: 0x0100 becomes 0x0200. The cast
    // drops what was bit 15. This must come before the legacy collision decoding below, which
    // shifts the same word down.
    if (uiVersion < kAVFlagsBit8Version)
        usFlags = static_cast<uint16_t>((usFlags & 0x00FF) | ((usFlags & 0xFF00) << 1));

    m_kLocal.m_kTranslate.LoadBinary(kStream);
    m_kLocal.m_kRotate.LoadBinary(kStream);
    kStream.ReadFloat(m_kLocal.m_fScale);

    if (uiVersion >= kAVCollisionLinkVersion)
    {
        // Only link ids are read here; the objects behind them are fetched by ResolveLinks, which
        // has to take them in this same order, properties first.
        kStream.ReadLinkIdList(); // properties
        kStream.ReadLinkId();     // collision object
    }
    else
    {
        // Bits 1 to 3 hold the collision type; bit 0 stays in place and bits 4 and up close the
        // gap. For 0x0015 the type is 2 (no collision data) and the flags become 0x0003. The type
        // has to be taken out first, since the next line overwrites those bits.
        uint32_t uiCollisionType = (usFlags >> 1) & 0x7;
        usFlags = static_cast<uint16_t>((usFlags & 0x0001) | ((usFlags >> 4) << 1));
        // The flags are already shifted here, so 0x0008 is what was bit 6 of the word before. Type
        // 4 differs from the "no collision" type, so such an object gets collision data even
        // without a bound or a velocity.
        if (std::strcmp(StoredClassName(*this, kStream), "NiCollisionSwitch") == 0 && (usFlags & 0x0008) == 0)
            uiCollisionType = 4;

        NiPoint3 kVelocity;
        kVelocity.LoadBinary(kStream);
        kStream.ReadLinkIdList(); // properties
        uint8_t ucHasBound = 0;
        kStream.ReadUInt8(ucHasBound);

        // Any one of the three signs is enough. The velocity counts only by being non-zero; it is
        // not handed on to the collision object.
        if (!kStream.IsMalformed() &&
            (ucHasBound != 0 || !kVelocity.Equals(NiPoint3::ZERO) || uiCollisionType != kAVLegacyNoCollision))
        {
            NiRefPtr<NiObject> spObject(NiObjectStream::CreateObjectByClassName("NiCollisionData"));
            if (IsKindOf(&NiCollisionObject::ms_kTypeRecord, spObject.get()))
            {
                NiCollisionObject* pkCollision = static_cast<NiCollisionObject*>(spObject.get());
                // Attaching comes first: the object's own reference keeps the collision object
                // alive once spObject goes out of scope, and the legacy data is then read into an
                // object that is already bound.
                SetCollisionObject(pkCollision);
                pkCollision->LoadLegacyData(this, uiCollisionType, ucHasBound != 0, kStream);
            }
        }
    }

    if (uiVersion < kAVSixFlagBitsVersion)
    {
        // The stream receives the whole word before the mask cuts it to bits 0 to 5, because the
        // higher bits are lost to this object afterwards: 0x00C3 is handed over, 0x0003 is kept.
        kStream.SetLegacyObjectFlags(usFlags);
        usFlags &= 0x003F;
    }
    // This reaches a collision object made from legacy data above. One that comes through a link
    // is not attached yet and is converted in ResolveLinks.
    if (uiVersion < kAVCollisionModesVersion && m_spCollisionObject)
        m_spCollisionObject->ConvertLegacySettings(uiVersion);
    if (uiVersion < kAVSortFlagVersion)
        usFlags &= static_cast<uint16_t>(~NO_SORT_MASK);

    // The member is written only now, so the collision calls above still see the flags the object
    // had before loading.
    m_usFlags = usFlags;
}

void NiAVObject::ResolveLinks(NiObjectStream& kStream)
{
    NiObjectNET::ResolveLinks(kStream);

    // The count was checked against the file when it was read.
    const uint32_t uiPropertyCount = kStream.GetNextLinkCount();
    for (uint32_t i = 0; i < uiPropertyCount; ++i)
    {
        // A null link passes the class test and is stored as a null entry, so positions in the
        // list are kept. A link of the wrong class is skipped with continue, not return, so that
        // the remaining property links are still consumed before the collision link.
        NiObject* pkObject = kStream.GetObjectFromLinkId();
        if (pkObject != nullptr && !IsKindOf(&NiProperty::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed("scene object links a property of another class");
            continue;
        }
        // Saved from the tail: each one at the head brings the saved order back.
        m_kPropertyList.AddHead(static_cast<NiProperty*>(pkObject));
    }
    // The loop fills the list directly instead of through AttachProperty, so the change has to be
    // recorded here; one record covers all the links.
    if (uiPropertyCount != 0)
        MarkStateChanged();

    // Older files store no collision link. Asking for one would consume a link that belongs to
    // something else.
    if (kStream.GetFileVersion() >= kAVCollisionLinkVersion)
    {
        NiObject* pkObject = kStream.GetObjectFromLinkId();
        if (pkObject != nullptr && !IsKindOf(&NiCollisionObject::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed("scene object links a collision object of another class");
            pkObject = nullptr;
        }
        if (pkObject != nullptr)
        {
            NiCollisionObject* pkCollision = static_cast<NiCollisionObject*>(pkObject);
            SetCollisionObject(pkCollision);
            pkCollision->ConvertLegacySettings(kStream.GetFileVersion());
        }
    }
}

// ---- Saving -------------------------------------------------------------------------------------

bool NiAVObject::RegisterForSave(NiObjectStream& kStream)
{
    // False from the base part ends the walk, so an object reached by several paths passes on its
    // properties and collision object only once.
    if (!NiObjectNET::RegisterForSave(kStream))
        return false;
    for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
    {
        if (NiProperty* pkProperty = m_kPropertyList.GetNext(kPos))
            pkProperty->RegisterForSave(kStream);
    }
    if (m_spCollisionObject)
        m_spCollisionObject->RegisterForSave(kStream);
    return true;
}

void NiAVObject::SaveBinary(NiObjectStream& kStream)
{
    NiObjectNET::SaveBinary(kStream);
    kStream.WriteUInt16(m_usFlags);
    m_kLocal.m_kTranslate.SaveBinary(kStream);
    m_kLocal.m_kRotate.SaveBinary(kStream);
    kStream.WriteFloat(m_kLocal.m_fScale);

    // The list is walked from the head, so the entries are collected first and then written
    // backwards. A list A, B, C is saved as C, B, A; loading puts each at the head and ends with
    // A, B, C again. Null entries are collected too, so the count matches the links written.
    std::vector<NiProperty*> kProperties;
    for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
        kProperties.push_back(m_kPropertyList.GetNext(kPos));
    kStream.WriteUInt32(static_cast<uint32_t>(kProperties.size()));
    for (auto kIt = kProperties.rbegin(); kIt != kProperties.rend(); ++kIt)
        kStream.SaveLinkId(*kIt);

    // Written even when there is no collision object, because the loader reads one link here in
    // every file of the current layout.
    kStream.SaveLinkId(m_spCollisionObject.get());
}

// ---- Comparison and debug lines -----------------------------------------------------------------

bool NiAVObject::IsEqual(const NiObject* pkOther) const
{
    if (!NiObjectNET::IsEqual(pkOther))
        return false;
    // The cast depends on the base comparison having turned away null and objects of other
    // classes, so that test must stay first.
    const NiAVObject* pkObject = static_cast<const NiAVObject*>(pkOther);

    // Of the flags only this bit is compared. Selective-update bits, no-sort, parent, world
    // transform and world bound may differ between equal objects.
    if (GetAppCulled() != pkObject->GetAppCulled())
        return false;
    if (m_kLocal.Differs(pkObject->m_kLocal))
        return false;

    // Equal counts let the loop below advance both positions while testing only its own for the
    // end.
    if (m_kPropertyList.GetCount() != pkObject->m_kPropertyList.GetCount())
        return false;
    NiPosition kOtherPos = pkObject->m_kPropertyList.GetHeadPos();
    for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
    {
        const NiProperty* pkProperty = m_kPropertyList.GetNext(kPos);
        const NiProperty* pkOtherProperty = pkObject->m_kPropertyList.GetNext(kOtherPos);
        // Entries are compared by position, so the same properties in another order can make the
        // objects unequal. Two null entries match; a null against a property does not.
        if ((pkProperty == nullptr) != (pkOtherProperty == nullptr))
            return false;
        if (pkProperty != nullptr && !pkProperty->IsEqual(pkOtherProperty))
            return false;
    }

    const NiCollisionObject* pkCollision = m_spCollisionObject.get();
    const NiCollisionObject* pkOtherCollision = pkObject->m_spCollisionObject.get();
    if ((pkCollision == nullptr) != (pkOtherCollision == nullptr))
        return false;
    return pkCollision == nullptr || pkCollision->IsEqual(pkOtherCollision);
}

void NiAVObject::GetDebugLines(DebugLineArray& kLines) const
{
    NiObjectNET::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiAVObject::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bAppCulled", GetAppCulled()));
    kLines.Add(m_kLocal.m_kTranslate.GetViewerString("m_localTranslate"));
    kLines.Add(m_kLocal.m_kRotate.GetViewerString("m_localRotate"));
    kLines.Add(ViewerStringFloat("m_fLocalScale", m_kLocal.m_fScale));
    kLines.Add(m_kWorld.m_kTranslate.GetViewerString("m_worldTranslate"));
    kLines.Add(m_kWorld.m_kRotate.GetViewerString("m_worldRotate"));
    kLines.Add(ViewerStringFloat("m_worldScale", m_kWorld.m_fScale));
    kLines.Add(m_kWorldBound.GetViewerString("m_kWorldBound"));
    kLines.Add(ViewerStringBool("SelUpdate", GetSelectiveUpdate()));
    kLines.Add(ViewerStringBool("SelUpdateTransforms", GetSelectiveUpdateTransforms()));
    kLines.Add(ViewerStringBool("SelUpdateRigid", GetSelectiveUpdateRigid()));
    kLines.Add(ViewerStringBool("SelUpdatePropControllers", GetSelectiveUpdatePropertyControllers()));
    // Null entries give no line. Each property appears as its class name and pointer only, without
    // its contents.
    for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
    {
        if (const NiProperty* pkProperty = m_kPropertyList.GetNext(kPos))
            kLines.Add(ViewerStringPointer(pkProperty->GetTypeRecord()->GetName(), pkProperty));
    }
    if (m_spCollisionObject)
        kLines.Add(ViewerStringPointer("m_spCollisionObject", m_spCollisionObject.get()));
}

// ---- Cloning ------------------------------------------------------------------------------------

void NiAVObject::CopyInto(NiAVObject* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    pkCopy->m_usFlags = m_usFlags;
    pkCopy->m_kLocal = m_kLocal;

    // Shared properties stay shared inside one clone: each is copied once per context.
    for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
    {
        NiProperty* pkProperty = m_kPropertyList.GetNext(kPos);
        NiProperty* pkPropertyCopy = nullptr;
        if (pkProperty != nullptr)
        {
            NiObject* pkObject = pkProperty->CloneOnce(kContext);
            if (IsKindOf(&NiProperty::ms_kTypeRecord, pkObject))
                pkPropertyCopy = static_cast<NiProperty*>(pkObject);
        }
        // Adding at the tail while walking from the head keeps the order, which decides which
        // property of a type is found first. A null entry, or a clone that is not a property,
        // becomes a null entry in the copy, so both lists have the same length.
        pkCopy->m_kPropertyList.AddTail(pkPropertyCopy);
    }
    // The list was filled without AttachProperty, so the copy's change is recorded once here.
    pkCopy->MarkStateChanged();

    if (m_spCollisionObject)
    {
        // NewCopy rather than CloneOnce: a collision object is bound to a single scene object, so
        // it is not shared between copies as properties are. A result of another class is put in a
        // short-lived reference, whose end releases it.
        NiObject* pkObject = m_spCollisionObject->NewCopy(kContext);
        // A collision class without a copy of its own answers itself; binding it to the copy
        // would take it away from this object.
        if (pkObject != m_spCollisionObject.get() && IsKindOf(&NiCollisionObject::ms_kTypeRecord, pkObject))
            pkCopy->SetCollisionObject(static_cast<NiCollisionObject*>(pkObject));
        else if (pkObject != m_spCollisionObject.get())
            NiRefPtr<NiObject> spDrop(pkObject);
    }
}

void NiAVObject::FixupClone(NiCloningContext& kContext)
{
    NiObjectNET::FixupClone(kContext);
    for (NiPosition kPos = m_kPropertyList.GetHeadPos(); kPos != nullptr;)
    {
        NiProperty* pkProperty = m_kPropertyList.GetNext(kPos);
        if (pkProperty == nullptr)
            continue;
        // A property absent from the map and one mapped to false both count as unprocessed. The
        // test keeps a property shared by several objects from being fixed up again for each of
        // them.
        bool bProcessed = false;
        if (!kContext.m_kProcessedMap.GetAt(pkProperty, bProcessed) || !bProcessed)
            pkProperty->FixupClone(kContext);
    }
    if (m_spCollisionObject)
        m_spCollisionObject->FixupClone(kContext);
}
