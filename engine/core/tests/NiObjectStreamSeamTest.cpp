/*
 * Tests single steps of saving and loading without building whole files: version packing, link
 * ids, the top-level list, the group index in an object's binary part and copying through a
 * stream. StreamSeamLoadStream is put by hand into the state a running load would have, so
 * LoadBinary can be called directly, and StreamSeamObject records what reaches its SetGroup.
 * Reference counts are compared along the way to show who owns what.
 */
#include "engine/core/system/EngineMemoryStream.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/stream/NiObjectStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class StreamSeamObject : public NiObject
{
    NI_DECLARE_TYPE_RECORD(StreamSeamObject, NiObject)
public:
    // Counts its calls because a null group alone says little: m_pkGroup is null both when no
    // index was read and when the index led to no group.
    void SetGroup(StreamGroup* pkGroup) override
    {
        ++m_iSetGroupCalls;
        m_pkGroup = pkGroup;
    }
    StreamGroup* GetGroup() const override { return m_pkGroup; }
    int m_iSetGroupCalls = 0;
    StreamGroup* m_pkGroup = nullptr;
};

// A stream positioned inside a load: a file version, an input file and a group table.
class StreamSeamLoadStream : public NiObjectStream
{
public:
    // Has to run before LoadBinary, which reads from this input. The stream only borrows the input
    // and the groups; the test keeps both alive.
    void Prepare(uint32_t uiVersion, EngineStreamBase* pkInput, const std::vector<StreamGroup*>& kGroups)
    {
        m_uiFileVersion = uiVersion;
        m_pkInputFile = pkInput;
        for (StreamGroup* pkGroup : kGroups)
            m_kGroups.Add(pkGroup);
    }
    // The input is a local of the test, so the pointer is cleared here, before the base class
    // destructor runs.
    ~StreamSeamLoadStream() override { m_pkInputFile = nullptr; }
};
} // namespace

TEST(NiObjectStreamTest, PackVersion)
{
    EXPECT_EQ(NiObjectStream::PackVersion(20, 0, 0, 4), 0x14000004u);
    EXPECT_EQ(NiObjectStream::PackVersion(10, 1, 0, 113), 0x0A010071u);
    EXPECT_EQ(NiObjectStream::PackVersion(4, 2, 1, 0), 0x04020100u);
}

TEST(NiObjectStreamTest, RegisterForSaveGivesEachObjectOneLinkId)
{
    NiRefPtr<StreamSeamObject> spA = new StreamSeamObject;
    NiRefPtr<StreamSeamObject> spB = new StreamSeamObject;
    {
        NiObjectStream kStream;
        EXPECT_TRUE(spA->RegisterForSave(kStream));
        EXPECT_FALSE(spA->RegisterForSave(kStream));
        EXPECT_TRUE(spB->RegisterForSave(kStream));
        EXPECT_EQ(kStream.GetLinkId(spA.get()), 0u);
        EXPECT_EQ(kStream.GetLinkId(spB.get()), 1u);
        EXPECT_EQ(kStream.GetLinkId(nullptr), NiObjectStream::kNullLinkId);
        NiRefPtr<StreamSeamObject> spOther = new StreamSeamObject;
        // An unregistered object gives the same id as a null pointer, so the id alone cannot tell
        // the two apart.
        EXPECT_EQ(kStream.GetLinkId(spOther.get()), NiObjectStream::kNullLinkId);
        EXPECT_FALSE(kStream.RegisterSaveObject(nullptr));
        EXPECT_EQ(spA->GetRefCount(), 2u); // the object table holds a reference
    }
    EXPECT_EQ(spA->GetRefCount(), 1u);
}

TEST(NiObjectStreamTest, TopLevelListHoldsReferences)
{
    NiRefPtr<StreamSeamObject> spA = new StreamSeamObject;
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(spA.get());
    EXPECT_EQ(kStream.GetObjectCount(), 1u);
    EXPECT_EQ(kStream.GetObjectAt(0), spA.get());
    EXPECT_EQ(kStream.GetObjectAt(1), nullptr);
    EXPECT_EQ(spA->GetRefCount(), 2u);
    kStream.RemoveAllTopLevelObjects();
    EXPECT_EQ(kStream.GetObjectCount(), 0u);
    EXPECT_EQ(spA->GetRefCount(), 1u);
}

TEST(NiObjectTest, LoadBinaryReadsTheGroupIndexOnlyInItsVersionRange)
{
    struct Case
    {
        uint32_t uiVersion;
        uint32_t uiGroupIndex;
        bool bReads;
        int iExpectedGroup; // index into the table, -1 for null
    };
    const Case akCases[] = {
        {NiObjectStream::PackVersion(5, 0, 0, 5), 1, false, -1},
        {NiObjectStream::PackVersion(5, 0, 0, 6), 1, true, 1},
        {NiObjectStream::PackVersion(10, 1, 0, 113), 2, true, 2},
        {NiObjectStream::PackVersion(10, 1, 0, 114), 1, false, -1},
        {NiObjectStream::PackVersion(20, 0, 0, 4), 1, false, -1},
        {NiObjectStream::PackVersion(10, 0, 1, 0), 0, true, -1}, // entry 0: no group
        {NiObjectStream::PackVersion(10, 0, 1, 0), 9, true, -1}, // beyond the table: no group
    };
    // Entry 0 is the null that stands for no group. The same two groups serve all the cases, so
    // they are released only after the loop.
    const std::vector<StreamGroup*> kGroups = {nullptr, StreamGroup::Create(0), StreamGroup::Create(0)};
    for (const Case& kCase : akCases)
    {
        const unsigned char aucBytes[4] = {static_cast<unsigned char>(kCase.uiGroupIndex), 0, 0, 0};
        EngineMemoryStream kInput(aucBytes, sizeof(aucBytes));
        StreamSeamLoadStream kStream;
        kStream.Prepare(kCase.uiVersion, &kInput, kGroups);
        NiRefPtr<StreamSeamObject> spObject = new StreamSeamObject;
        spObject->LoadBinary(kStream);
        EXPECT_EQ(kInput.GetPosition(), kCase.bReads ? 4u : 0u) << std::hex << kCase.uiVersion;
        // SetGroup is called once whenever an index is read, even for index 0 or 9, where it
        // receives null.
        EXPECT_EQ(spObject->m_iSetGroupCalls, kCase.bReads ? 1 : 0) << std::hex << kCase.uiVersion;
        EXPECT_EQ(spObject->m_pkGroup, kCase.iExpectedGroup < 0 ? nullptr : kGroups[kCase.iExpectedGroup]);
    }
    kGroups[1]->ReleaseFromStream();
    kGroups[2]->ReleaseFromStream();
}

TEST(NiObjectTest, CopyThroughStreamNeverAnswersTheSourceItself)
{
    NiRefPtr<StreamSeamObject> spSource = new StreamSeamObject;
    NiRefPtr<NiObject> spCopy;
    spSource->CopyThroughStream(spCopy);
    // The class is not registered with a loader here, and a null copy passes as well: the test
    // asks only that the source is not handed back.
    EXPECT_NE(spCopy.get(), spSource.get());
    EXPECT_EQ(spSource->GetRefCount(), 1u);
}
