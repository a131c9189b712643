/*
 * Defines small objects that travel through an NiObjectStream and back, so that a test can compare
 * the copy with the original through IsEqual. Loading goes in stages: LoadBinary takes values and
 * link ids from the stream, ResolveLinks turns the ids into pointers in the order they were read,
 * and PostResolveLinks checks the finished ownership graph. Saving registers owned objects first
 * and then writes fields in the order LoadBinary reads them. Bad input is reported through
 * SetMalformed, and the object drops the offending link or data. A loader scope has to be alive
 * while a stream creates these classes by name.
 */
#pragma once
// Small streamable classes and a byte builder for the scene-file stream tests. The classes use
// every kind of stream helper: typed values, counted texts, owning and plain links, link lists,
// arrays with a checked count and arrays carved from stream groups.
#include "engine/core/object/NiObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/stream/StreamGroup.h"
#include "engine/core/tests/SceneFileBytes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Plain values and a counted text.
class NosLeaf : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NosLeaf, NiObject)
public:
    static NiObject* Create() { return new NosLeaf; }

    // The reads mirror SaveBinary field by field. The format carries no field tags here, so a
    // change of order or width in one method has to be made in the other.
    void LoadBinary(NiObjectStream& kStream) override
    {
        NiObject::LoadBinary(kStream);
        kStream.ReadUInt32(m_uiValue);
        kStream.ReadFloat(m_fValue);
        kStream.ReadBool(m_bFlag);
        kStream.ReadInt16(m_sSigned);
        kStream.LoadCString(m_spText);
    }
    void SaveBinary(NiObjectStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        kStream.WriteUInt32(m_uiValue);
        kStream.WriteFloat(m_fValue);
        kStream.WriteBool(m_bFlag);
        kStream.WriteInt16(m_sSigned);
        kStream.SaveCString(m_spText.get());
    }
    bool IsEqual(const NiObject* pkOther) const override
    {
        if (!NiObject::IsEqual(pkOther))
            return false;
        const auto* pkLeaf = static_cast<const NosLeaf*>(pkOther);
        // Floats are compared exactly, which suits a bitwise round trip; a NaN value makes two
        // leaves unequal.
        if (m_uiValue != pkLeaf->m_uiValue || m_fValue != pkLeaf->m_fValue || m_bFlag != pkLeaf->m_bFlag ||
            m_sSigned != pkLeaf->m_sSigned)
            return false;
        // A missing text equals only another missing text, so null and "" count as different.
        if (!m_spText || !pkLeaf->m_spText)
            return !m_spText && !pkLeaf->m_spText;
        return std::strcmp(m_spText.get(), pkLeaf->m_spText.get()) == 0;
    }
    // Null removes the text. Otherwise the leaf keeps its own copy with room for the terminator:
    // "abc" takes 4 bytes. The old text is freed first, so pcText must not point into it.
    void SetText(const char* pcText)
    {
        m_spText.reset();
        if (pcText != nullptr)
        {
            m_spText = std::make_unique<char[]>(std::strlen(pcText) + 1);
            std::strcpy(m_spText.get(), pcText);
        }
    }

    uint32_t m_uiValue = 0;
    float m_fValue = 0.0f;
    bool m_bFlag = false;
    int16_t m_sSigned = 0;
    std::unique_ptr<char[]> m_spText;
};

// A name, owned children (a link list), one owned extra object, a plain back link and a float
// array whose count is checked before allocation. A child link to the node itself is refused.
class NosNode : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NosNode, NiObject)
public:
    static NiObject* Create() { return new NosNode; }

    void LoadBinary(NiObjectStream& kStream) override
    {
        NiObject::LoadBinary(kStream);
        kStream.LoadCString(m_spName);
        // Only ids are read at this stage, because a link may name an object that has not been
        // loaded yet. ResolveLinks consumes them in this order: child list, extra object, back
        // link.
        kStream.ReadLinkIdList();
        kStream.ReadLinkId();
        kStream.ReadLinkId();
        uint32_t uiWeights = 0;
        // The count is checked against the stream before the resize, so a corrupt count cannot
        // trigger a huge allocation. On failure the array stays empty.
        if (kStream.ReadUInt32(uiWeights) && kStream.CheckReadCount(uiWeights, sizeof(float)))
        {
            m_kWeights.resize(uiWeights);
            kStream.ReadArray(m_kWeights.data(), uiWeights);
        }
    }
    void ResolveLinks(NiObjectStream& kStream) override
    {
        NiObject::ResolveLinks(kStream);
        const uint32_t uiCount = kStream.GetNextLinkCount();
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            NiObject* pkChild = kStream.GetObjectFromLinkId();
            if (pkChild == this)
            {
                kStream.SetMalformed("(a node owns itself)");
                pkChild = nullptr;
            }
            // A null child still takes a slot, so the list keeps the count and positions of the
            // file.
            m_kChildren.emplace_back(pkChild);
        }
        m_spExtra = kStream.GetObjectFromLinkId();
        if (m_spExtra == this)
        {
            kStream.SetMalformed("(a node owns itself)");
            m_spExtra = nullptr;
        }
        // A back link to the node itself is accepted, since it owns nothing and cannot form an
        // ownership cycle.
        m_pkBack = kStream.GetObjectFromLinkId();
    }
    // A file may link nodes into an ownership cycle; a node that finds itself among its own
    // descendants drops its owned links and reports the file.
    void PostResolveLinks(NiObjectStream& kStream) override
    {
        NiObject::PostResolveLinks(kStream);
        std::vector<const NiObject*> kVisited;
        std::vector<const NiObject*> kPending;
        // The walk starts from what the node owns, not from the node, because meeting this in
        // kPending is the sign of a cycle. With A owning B and B owning A, A's walk pops B, pushes
        // A, pops A and drops A's links. B's later walk then finds no cycle.
        PushOwned(this, kPending);
        while (!kPending.empty())
        {
            const NiObject* pkObject = kPending.back();
            kPending.pop_back();
            if (pkObject == this)
            {
                m_kChildren.clear();
                m_spExtra = nullptr;
                kStream.SetMalformed("(an ownership cycle)");
                // Dropping the links may destroy objects that kPending still points to, so the
                // walk must end here.
                return;
            }
            // An object shared by several owners is expanded once. This also ends the walk when it
            // enters a cycle that does not contain this node.
            if (std::find(kVisited.begin(), kVisited.end(), pkObject) != kVisited.end())
                continue;
            kVisited.push_back(pkObject);
            PushOwned(pkObject, kPending);
        }
    }
    bool RegisterForSave(NiObjectStream& kStream) override
    {
        // A false from the base ends the registration here, and the owned objects are not visited.
        if (!NiObject::RegisterForSave(kStream))
            return false;
        for (const NiRefPtr<NiObject>& spChild : m_kChildren)
        {
            if (spChild)
                spChild->RegisterForSave(kStream);
        }
        // The back link is not registered, as the node does not own its target.
        if (m_spExtra)
            m_spExtra->RegisterForSave(kStream);
        return true;
    }
    void SaveBinary(NiObjectStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        kStream.SaveCString(m_spName.get());
        kStream.WriteUInt32(uint32_t(m_kChildren.size()));
        // Null children are written too, so that the number of links matches the count before
        // them.
        for (const NiRefPtr<NiObject>& spChild : m_kChildren)
            kStream.SaveLinkId(spChild.get());
        kStream.SaveLinkId(m_spExtra.get());
        kStream.SaveLinkId(m_pkBack);
        kStream.WriteUInt32(uint32_t(m_kWeights.size()));
        kStream.WriteArray(m_kWeights.data(), uint32_t(m_kWeights.size()));
    }
    bool IsEqual(const NiObject* pkOther) const override
    {
        if (!NiObject::IsEqual(pkOther))
            return false;
        // The cast relies on the base comparison having turned away null and objects of another
        // type.
        const auto* pkNode = static_cast<const NosNode*>(pkOther);
        const bool bNames = (!m_spName && !pkNode->m_spName) ||
                            (m_spName && pkNode->m_spName && std::strcmp(m_spName.get(), pkNode->m_spName.get()) == 0);
        // Back links are compared only for presence. Following them would recurse without end when
        // a child points back to its parent.
        if (!bNames || m_kChildren.size() != pkNode->m_kChildren.size() || m_kWeights != pkNode->m_kWeights ||
            (m_pkBack == nullptr) != (pkNode->m_pkBack == nullptr))
            return false;
        for (size_t i = 0; i < m_kChildren.size(); ++i)
        {
            if (!SameOrEqual(m_kChildren[i].get(), pkNode->m_kChildren[i].get()))
                return false;
        }
        return SameOrEqual(m_spExtra.get(), pkNode->m_spExtra.get());
    }
    // Unlike NosLeaf::SetText, this needs a non-null text.
    void SetName(const char* pcName)
    {
        m_spName = std::make_unique<char[]>(std::strlen(pcName) + 1);
        std::strcpy(m_spName.get(), pcName);
    }

    std::unique_ptr<char[]> m_spName;
    std::vector<NiRefPtr<NiObject>> m_kChildren;
    NiRefPtr<NiObject> m_spExtra;
    // Not owned: it does not keep its target alive.
    NiObject* m_pkBack = nullptr;
    std::vector<float> m_kWeights;

private:
    // Appends the non-null objects that a NosNode owns. Objects of any other type, including
    // derived ones, end the walk at that branch.
    static void PushOwned(const NiObject* pkObject, std::vector<const NiObject*>& rkPending)
    {
        if (!IsExactKindOf(&NosNode::ms_kTypeRecord, pkObject))
            return;
        const auto* pkNode = static_cast<const NosNode*>(pkObject);
        for (const NiRefPtr<NiObject>& spChild : pkNode->m_kChildren)
        {
            if (spChild)
                rkPending.push_back(spChild.get());
        }
        if (pkNode->m_spExtra)
            rkPending.push_back(pkNode->m_spExtra.get());
    }
    // Two nulls are equal and a single null is not; otherwise the objects compare by content,
    // which recurses through owned nodes.
    static bool SameOrEqual(const NiObject* pkA, const NiObject* pkB)
    {
        if (pkA == nullptr || pkB == nullptr)
            return pkA == pkB;
        return pkA->IsEqual(pkB);
    }
};

// 16-bit values carved from the stream group the object belongs to (the group id comes from
// NiObject's part for files 5.0.0.6 to 10.1.0.113 and from the class's own uint32 from
// 10.1.0.114), or allocated on its own without a group.
class NosGroupData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NosGroupData, NiObject)
public:
    static NiObject* Create() { return new NosGroupData; }
    ~NosGroupData() override { DropValues(); }

    void LoadBinary(NiObjectStream& kStream) override
    {
        NiObject::LoadBinary(kStream);
        if (kStream.GetFileVersion() >= NiObjectStream::PackVersion(10, 1, 0, 114))
        {
            uint32_t uiGroup = 0;
            kStream.ReadUInt32(uiGroup);
            // Id 0 passes even when the table is empty. With a table of 3, ids 0 to 2 are accepted
            // and 3 is reported.
            if (uiGroup >= kStream.GetGroupTableSize() && uiGroup != 0)
                kStream.SetMalformed("(a group id is beyond the group table)");
            else
                SetGroup(kStream.GetGroupFromIndex(uiGroup));
        }
        uint32_t uiCount = 0;
        if (!kStream.ReadUInt32(uiCount) || !kStream.CheckReadCount(uiCount, sizeof(uint16_t)) || uiCount == 0)
        {
            // Without a carve the object holds nothing in the group, so it forgets the group as
            // well.
            m_pkGroup = nullptr;
            return;
        }
        uint16_t* pusValues = nullptr;
        if (m_pkGroup != nullptr)
        {
            // The size is in bytes: 5 values ask for 10. Null means that the group has no room
            // left.
            pusValues = static_cast<uint16_t*>(m_pkGroup->Carve(uiCount * sizeof(uint16_t)));
            if (pusValues == nullptr)
            {
                m_pkGroup = nullptr;
                kStream.SetMalformed("(a group is too small for its objects)");
                return;
            }
            // Set only after a successful carve, since it makes DropValues call Release on the
            // group.
            m_bCarved = true;
        }
        else
        {
            pusValues = new uint16_t[uiCount];
        }
        m_pusValues = pusValues;
        m_uiCount = uiCount;
        kStream.ReadArray(m_pusValues, uiCount);
    }
    void SaveBinary(NiObjectStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        kStream.WriteUInt32(kStream.GetGroupIndex(m_pkGroup));
        kStream.WriteUInt32(m_uiCount);
        kStream.WriteArray(m_pusValues, m_uiCount);
    }
    bool IsEqual(const NiObject* pkOther) const override
    {
        if (!NiObject::IsEqual(pkOther))
            return false;
        const auto* pkData = static_cast<const NosGroupData*>(pkOther);
        // The count test comes first so that memcmp is not given the null pointers of empty
        // objects. The factor 2 is the size of one value in bytes.
        return m_uiCount == pkData->m_uiCount &&
               (m_uiCount == 0 || std::memcmp(m_pusValues, pkData->m_pusValues, m_uiCount * 2) == 0);
    }
    uint32_t GetGroupSize() const override { return m_uiCount * sizeof(uint16_t); }
    StreamGroup* GetGroup() const override { return m_pkGroup; }
    // Attaching only records the group; the carve is what holds it.
    void SetGroup(StreamGroup* pkGroup) override { m_pkGroup = pkGroup; }

    void SetValues(const std::vector<uint16_t>& kValues)
    {
        // The old values go first, while m_bCarved still tells how they were obtained. The new
        // block comes from the heap even if a group is attached.
        DropValues();
        m_uiCount = uint32_t(kValues.size());
        m_pusValues = new uint16_t[m_uiCount];
        std::memcpy(m_pusValues, kValues.data(), m_uiCount * 2);
    }

    StreamGroup* m_pkGroup = nullptr;
    // Points into the group's memory when m_bCarved is true, otherwise to a heap block owned by
    // this object, or null.
    uint16_t* m_pusValues = nullptr;
    uint32_t m_uiCount = 0;
    bool m_bCarved = false;

private:
    // Gives the values back the way they were obtained: carved memory through the group's Release,
    // a heap block through delete[]. The reset fields make a second call harmless. The attached
    // group stays recorded.
    void DropValues()
    {
        if (m_bCarved && m_pkGroup != nullptr)
            m_pkGroup->Release();
        else
            delete[] m_pusValues;
        m_pusValues = nullptr;
        m_uiCount = 0;
        m_bCarved = false;
    }
};

// Stands in a new NosLeaf with value 77 for itself while loading.
class NosReplacer : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NosReplacer, NiObject)
public:
    static NiObject* Create() { return new NosReplacer; }
    void LoadBinary(NiObjectStream& kStream) override
    {
        // The base part is read so that the stream moves past it; this class adds no bytes of its
        // own.
        NiObject::LoadBinary(kStream);
        NosLeaf* pkLeaf = new NosLeaf;
        pkLeaf->m_uiValue = 77;
        kStream.ReplaceCurrentObject(pkLeaf);
    }
};

// Little-endian (or big-endian) bytes of a hand-made scene file.
using NosBytes = SceneFileBytes;

// Registers the test classes for the lifetime of a test and restores the registry after it.
class NosLoaderScope
{
public:
    NosLoaderScope()
    {
        // Asked before the init call, because afterwards the answer would no longer tell who
        // started the stream system.
        m_bStarted = !NiObjectStream::IsStreamStaticInitialized();
        NiObjectStream::StreamStaticInit();
        NiObjectStream::RegisterLoader("NosLeaf", &NosLeaf::Create);
        NiObjectStream::RegisterLoader("NosNode", &NosNode::Create);
        NiObjectStream::RegisterLoader("NosGroupData", &NosGroupData::Create);
        NiObjectStream::RegisterLoader("NosReplacer", &NosReplacer::Create);
    }
    ~NosLoaderScope()
    {
        NiObjectStream::UnregisterLoader("NosLeaf");
        NiObjectStream::UnregisterLoader("NosNode");
        NiObjectStream::UnregisterLoader("NosGroupData");
        NiObjectStream::UnregisterLoader("NosReplacer");
        // Shuts down only what this scope started, so an initialization made outside it survives.
        if (m_bStarted)
            NiObjectStream::StreamStaticShutdown();
    }
    // A copy would unregister the loaders a second time when destroyed.
    NosLoaderScope(const NosLoaderScope&) = delete;
    NosLoaderScope& operator=(const NosLoaderScope&) = delete;

private:
    bool m_bStarted = false;
};

// Saves the objects as top-level objects of a fresh stream; the bytes of the file.
inline std::vector<unsigned char> NosSave(const std::vector<NiObject*>& kTopObjects, NiObjectStream* pkStream = nullptr)
{
    return SceneFileSave(kTopObjects, pkStream);
}
