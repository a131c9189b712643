/*
 * Checks the base of the object system: reference counts and the smart pointer over them, type
 * records, equality, cloning and debug lines. Small classes stand in for engine types; one reports
 * its own destruction through a counter, others form a short inheritance tree, and a leaf and an
 * owner copy themselves. Cloning runs in two passes over the originals: NewCopy builds the copies
 * and fills the context's clone map, then FixupClone uses that map to re-point plain links. The
 * live object count and the clone settings are process-wide, so tests compare against a start
 * value or reset them.
 */
#include "engine/core/system/DebugLineArray.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTypeRecord.h"
#include "engine/core/system/NiAssert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>

namespace
{
// A counted object that can hold another one. Its destructor adds one to an outside counter, so a
// test can still see the destruction once the object is gone.
class ObjModelItem : public NiRefObject
{
public:
    NiRefPtr<ObjModelItem> m_spChild;
    // Not owned and optional. Several items may share one counter, which must outlive them.
    int* m_piDestroyed = nullptr;
    ~ObjModelItem() override
    {
        if (m_piDestroyed)
            ++*m_piDestroyed;
    }
};

// Has a type record but no NewCopy of its own, so cloning it falls back to the behaviour of
// NiObject.
class ObjModelA : public NiObject
{
    NI_DECLARE_TYPE_RECORD(ObjModelA, NiObject)
};

class ObjModelB : public NiObject
{
    NI_DECLARE_TYPE_RECORD(ObjModelB, NiObject)
};

// Sits two levels below NiObject, so kind tests have to walk more than one base record to reach
// the root.
class ObjModelA2 : public ObjModelA
{
    NI_DECLARE_TYPE_RECORD(ObjModelA2, ObjModelA)
};

// A leaf that copies itself: clone step = base clone step (RecordClone) + own member.
class ObjModelLeaf : public NiObject
{
    NI_DECLARE_TYPE_RECORD(ObjModelLeaf, NiObject)
public:
    int m_iValue = 0;
    NiObject* NewCopy(NiCloningContext& kContext) override
    {
        ObjModelLeaf* pkCopy = new ObjModelLeaf;
        RecordClone(pkCopy, kContext);
        pkCopy->m_iValue = m_iValue;
        return pkCopy;
    }
};

// Owns two objects that may be the same shared object; copies them with CloneOnce, and keeps a
// plain back link that is re-pointed through the clone map in FixupClone.
class ObjModelOwner : public NiObject
{
    NI_DECLARE_TYPE_RECORD(ObjModelOwner, NiObject)
public:
    NiRefPtr<NiObject> m_spFirst;
    NiRefPtr<NiObject> m_spSecond;
    // Holds no reference: the target must be kept alive by someone else, here by the two smart
    // pointers.
    NiObject* m_pkLink = nullptr;
    // The copy made by the latest NewCopy. FixupClone is called on the original, and this is how
    // it reaches the copy. It holds no reference either, so it is valid only while the copy lives.
    ObjModelOwner* m_pkCopy = nullptr;

    NiObject* NewCopy(NiCloningContext& kContext) override
    {
        ObjModelOwner* pkCopy = new ObjModelOwner;
        RecordClone(pkCopy, kContext);
        // The linked object is not copied yet at this point: the link stays unset until FixupClone.
        NiObject* pkLinked = nullptr;
        if (m_pkLink && kContext.m_kCloneMap.GetAt(m_pkLink, pkLinked))
            pkCopy->m_pkLink = pkLinked;
        // CloneOnce looks the source up in the context first. If both members hold the same
        // object, the second call returns the copy made by the first, and the copy shares its
        // child just as the original does.
        if (m_spFirst)
            pkCopy->m_spFirst = m_spFirst->CloneOnce(kContext);
        if (m_spSecond)
            pkCopy->m_spSecond = m_spSecond->CloneOnce(kContext);
        m_pkCopy = pkCopy;
        return pkCopy;
    }
    // Runs on the original after the copies exist. The base call marks this object in the
    // processed map, the children follow, and the copy's link is set last. If the link target was
    // not cloned, the map has no entry and the copy's link stays as NewCopy left it.
    void FixupClone(NiCloningContext& kContext) override
    {
        NiObject::FixupClone(kContext);
        if (m_spFirst)
            m_spFirst->FixupClone(kContext);
        if (m_spSecond)
            m_spSecond->FixupClone(kContext);
        NiObject* pkLinked = nullptr;
        if (m_pkCopy && m_pkLink && kContext.m_kCloneMap.GetAt(m_pkLink, pkLinked))
            m_pkCopy->m_pkLink = pkLinked;
    }
};

// Starts a record tree of its own, derived from NiRefObject and not from NiObject.
class ObjModelShader : public NiRefObject
{
    NI_DECLARE_ROOT_TYPE_RECORD(ObjModelShader)
};
} // namespace

TEST(NiRefObjectTest, LiveObjectCountReturnsToStartValue)
{
    // Other objects may already be alive in the process, so only the difference from this value is
    // checked.
    const uint32_t uiStart = NiRefObject::GetLiveObjectCount();
    {
        NiRefPtr<ObjModelItem> aspItems[8];
        for (auto& spItem : aspItems)
            spItem = new ObjModelItem;
        EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiStart + 8);
        NiRefPtr<NiObject> spObject = new ObjModelA;
        // Eight items plus one NiObject give nine: both families count in the same variable, which
        // is read directly here.
        EXPECT_EQ(NiLiveObjectCount.load(), uiStart + 9);
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiStart);
}

TEST(NiRefObjectTest, BornWithCountZeroAndDestroyedAtZero)
{
    int iDestroyed = 0;
    ObjModelItem* pkItem = new ObjModelItem;
    pkItem->m_piDestroyed = &iDestroyed;
    // A new object belongs to nobody yet. It is freed only after a first reference has been taken
    // and released again.
    EXPECT_EQ(pkItem->GetRefCount(), 0u);
    pkItem->IncRefCount();
    pkItem->IncRefCount();
    EXPECT_EQ(pkItem->DecRefCount(), 1u);
    EXPECT_EQ(iDestroyed, 0);
    // DecRefCount returns the count after the step. At 0 the object has deleted itself, so pkItem
    // may no longer be used and only the outside counter is read.
    EXPECT_EQ(pkItem->DecRefCount(), 0u);
    EXPECT_EQ(iDestroyed, 1);
}

TEST(NiRefObjectDeathTest, DestructionWithoutTheCountIsAProgrammingError)
{
    if (!kNiAssertsActive)
        GTEST_SKIP() << "assertions are compiled out";
    // The threadsafe style starts the test program afresh for each death check instead of carrying
    // on from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static_assert(!std::is_destructible_v<NiRefObject>, "engine objects die only through their count");
    // A class that makes its destructor public again still cannot bypass the count unnoticed.
    EXPECT_DEATH({ ObjModelA kLocal; }, "destroyed without its reference count");
    // A delete expression on a fresh object also reaches the destructor without going through
    // DecRefCount, just like the local object above.
    EXPECT_DEATH(delete new ObjModelA, "destroyed without its reference count");
}

TEST(NiRefPtrTest, AssigningTheHeldObjectLeavesTheCountUnchanged)
{
    ObjModelItem* pkItem = new ObjModelItem;
    NiRefPtr<ObjModelItem> spA = pkItem;
    NiRefPtr<ObjModelItem> spB = spA;
    EXPECT_EQ(pkItem->GetRefCount(), 2u);
    // Takes a raw pointer to the object already held. The count must end at 2 again, one for spA
    // and one for spB.
    spA = pkItem;
    EXPECT_EQ(pkItem->GetRefCount(), 2u);
    spA = spB;
    EXPECT_EQ(pkItem->GetRefCount(), 2u);
    NiRefPtr<ObjModelItem>& rspSelf = spA;
    spA = rspSelf;
    EXPECT_EQ(pkItem->GetRefCount(), 2u);
    spA.Assign(pkItem);
    EXPECT_EQ(pkItem->GetRefCount(), 2u);
}

TEST(NiRefPtrTest, AssignmentReleasesTheOldAndReferencesTheNew)
{
    int iDestroyed = 0;
    ObjModelItem* pkFirst = new ObjModelItem;
    pkFirst->m_piDestroyed = &iDestroyed;
    ObjModelItem* pkSecond = new ObjModelItem;
    NiRefPtr<ObjModelItem> spHolder = pkFirst;
    NiRefPtr<ObjModelItem> spKeep = pkSecond;
    // pkFirst loses its only reference and is destroyed, while pkSecond goes from 1 to 2.
    spHolder = pkSecond;
    EXPECT_EQ(iDestroyed, 1);
    EXPECT_EQ(pkSecond->GetRefCount(), 2u);
    spHolder = nullptr;
    EXPECT_FALSE(spHolder);
    EXPECT_EQ(pkSecond->GetRefCount(), 1u);
}

TEST(NiRefPtrTest, ObjectReachableOnlyThroughTheReplacedOneSurvives)
{
    int iDestroyed = 0;
    NiRefPtr<ObjModelItem> spHolder = new ObjModelItem;
    spHolder->m_piDestroyed = &iDestroyed;
    spHolder->m_spChild = new ObjModelItem;
    spHolder->m_spChild->m_piDestroyed = &iDestroyed;
    // The child is kept alive only by the parent's m_spChild. The assignment must reference the
    // child (1 to 2) before it releases the parent, whose destruction then drops the child back to
    // 1. In the reverse order the child would be deleted before it was referenced.
    spHolder = spHolder->m_spChild.get();
    // Both items share this counter, so 1 means that the parent died and the child did not.
    EXPECT_EQ(iDestroyed, 1);
    ASSERT_TRUE(spHolder);
    EXPECT_EQ(spHolder->GetRefCount(), 1u);
}

TEST(NiRefPtrTest, MoveAdoptDetachAndFreeHelpers)
{
    ObjModelItem* pkItem = new ObjModelItem;
    NiRefPtr<ObjModelItem> spA = pkItem;
    NiRefPtr<ObjModelItem> spB = std::move(spA);
    EXPECT_FALSE(spA);
    EXPECT_EQ(pkItem->GetRefCount(), 1u);
    // Detach empties the pointer without releasing, so the one reference now belongs to the
    // caller.
    ObjModelItem* pkRaw = spB.Detach();
    EXPECT_FALSE(spB);
    EXPECT_EQ(pkRaw->GetRefCount(), 1u);
    // Adopt takes over that reference without adding one. Ordinary construction from pkRaw would
    // give 2, and the object would never be freed.
    NiRefPtr<ObjModelItem> spC = NiRefPtr<ObjModelItem>::Adopt(pkRaw);
    EXPECT_EQ(pkItem->GetRefCount(), 1u);

    ObjModelItem* pkSlot = nullptr;
    // The slot is a raw pointer that owns a reference, so the helpers do the counting: 1 to 2
    // here, unchanged for the same object, and back to 1 when null is assigned.
    AssignRef(pkSlot, pkItem);
    EXPECT_EQ(pkItem->GetRefCount(), 2u);
    NiPointerAssign(pkSlot, pkItem);
    EXPECT_EQ(pkItem->GetRefCount(), 2u);
    AssignRef(pkSlot, static_cast<ObjModelItem*>(nullptr));
    EXPECT_EQ(pkItem->GetRefCount(), 1u);
    // This extra reference is the one ReleaseRef gives back; the last one stays with spC.
    pkItem->IncRefCount();
    ReleaseRef(pkItem);
    EXPECT_EQ(pkItem->GetRefCount(), 1u);
    // Null is accepted. The type has to be spelled out because it cannot be deduced from nullptr.
    ReleaseRef<ObjModelItem>(nullptr);
}

TEST(NiTypeRecordTest, KindTests)
{
    NiRefPtr<ObjModelA> spA = new ObjModelA;
    ObjModelA& kA = *spA;
    NiRefPtr<ObjModelA2> spA2 = new ObjModelA2;
    ObjModelA2& kA2 = *spA2;
    const NiObject* pkNull = nullptr;

    // A null object is of no kind, not even the root kind.
    EXPECT_FALSE(IsKindOf(&NiObject::ms_kTypeRecord, pkNull));
    EXPECT_TRUE(IsKindOf(&ObjModelA::ms_kTypeRecord, &kA));
    EXPECT_TRUE(IsKindOf(&NiObject::ms_kTypeRecord, &kA));
    EXPECT_TRUE(IsKindOf(&NiObject::ms_kTypeRecord, &kA2));
    // The walk starts at the object's own record and goes up through the bases: ObjModelA2,
    // ObjModelA, NiObject. It does not go down, so an ObjModelA is not an ObjModelA2.
    EXPECT_TRUE(IsKindOf(&ObjModelA::ms_kTypeRecord, &kA2));
    EXPECT_FALSE(IsKindOf(&ObjModelB::ms_kTypeRecord, &kA));
    EXPECT_FALSE(IsKindOf(&ObjModelA2::ms_kTypeRecord, &kA));
    EXPECT_TRUE(NiIsKindOf(&ObjModelA::ms_kTypeRecord, &kA2));

    NiObject* pkObject = &kA2;
    EXPECT_EQ(CastIfKindOf(&ObjModelA::ms_kTypeRecord, pkObject), pkObject);
    EXPECT_EQ(CastIfKindOf(&ObjModelB::ms_kTypeRecord, pkObject), nullptr);
    EXPECT_EQ(CastIfKindOf(&ObjModelA::ms_kTypeRecord, static_cast<NiObject*>(nullptr)), nullptr);

    EXPECT_TRUE(IsExactKindOf(&ObjModelA2::ms_kTypeRecord, &kA2));
    // The exact test compares only the object's own record, so a base class does not match.
    EXPECT_FALSE(IsExactKindOf(&ObjModelA::ms_kTypeRecord, &kA2));
    EXPECT_FALSE(IsExactKindOf(&ObjModelA::ms_kTypeRecord, pkNull));

    EXPECT_STREQ(kA2.GetTypeRecord()->GetName(), "ObjModelA2");
    EXPECT_EQ(ObjModelA2::ms_kTypeRecord.GetBaseRecord(), &ObjModelA::ms_kTypeRecord);
    EXPECT_EQ(NiObject::ms_kTypeRecord.GetBaseRecord(), nullptr);
}

TEST(NiTypeRecordTest, RootRecordOutsideTheObjectTree)
{
    NiRefPtr<ObjModelShader> spShader = new ObjModelShader;
    ObjModelShader& kShader = *spShader;
    EXPECT_TRUE(IsKindOf(&ObjModelShader::ms_kTypeRecord, &kShader));
    EXPECT_EQ(kShader.GetTypeRecord()->GetBaseRecord(), nullptr);
}

TEST(NiObjectTest, IsEqualComparesClassNames)
{
    NiRefPtr<ObjModelA> spA1 = new ObjModelA;
    ObjModelA& kA1 = *spA1;
    NiRefPtr<ObjModelA> spA2 = new ObjModelA;
    ObjModelA& kA2 = *spA2;
    NiRefPtr<ObjModelB> spB = new ObjModelB;
    ObjModelB& kB = *spB;
    NiRefPtr<ObjModelA2> spDerived = new ObjModelA2;
    ObjModelA2& kDerived = *spDerived;
    EXPECT_TRUE(kA1.IsEqual(&kA2));
    EXPECT_FALSE(kA1.IsEqual(&kB));
    // A derived object is not equal to one of its base class, even though it passes the kind test
    // for that class.
    EXPECT_FALSE(kA1.IsEqual(&kDerived));
    EXPECT_FALSE(kA1.IsEqual(nullptr));
}

TEST(NiObjectTest, CloneOfABaseWithoutOwnCopyIsTheObjectItself)
{
    NiRefPtr<NiObject> spObject = new ObjModelA;
    // Without an override NewCopy returns the object itself, so callers must not assume that a
    // clone is a separate object.
    NiObject* pkClone = spObject->Clone();
    EXPECT_EQ(pkClone, spObject.get());
    NiCloningContext kContext;
    EXPECT_EQ(spObject->NewCopy(kContext), spObject.get());
}

TEST(NiObjectTest, SharedObjectIsCopiedOnceThroughCloneOnce)
{
    const uint32_t uiStart = NiRefObject::GetLiveObjectCount();
    {
        NiRefPtr<ObjModelLeaf> spShared = new ObjModelLeaf;
        spShared->m_iValue = 42;
        NiRefPtr<ObjModelOwner> spOwner = new ObjModelOwner;
        spOwner->m_spFirst = spShared.get();
        spOwner->m_spSecond = spShared.get();
        spOwner->m_pkLink = spShared.get();

        // The owner's NewCopy finds no map entry for the link, since the leaf is copied only
        // afterwards. The two CloneOnce calls then yield one leaf copy, and FixupClone points the
        // copied link at it.
        NiRefPtr<NiObject> spClone = spOwner->Clone();
        ASSERT_TRUE(spClone);
        ASSERT_TRUE(IsExactKindOf(&ObjModelOwner::ms_kTypeRecord, spClone.get()));
        ObjModelOwner* pkCopy = static_cast<ObjModelOwner*>(spClone.get());
        EXPECT_NE(pkCopy, spOwner.get());
        ASSERT_TRUE(pkCopy->m_spFirst);
        EXPECT_NE(pkCopy->m_spFirst.get(), spShared.get());
        EXPECT_EQ(pkCopy->m_spFirst.get(), pkCopy->m_spSecond.get());
        EXPECT_EQ(static_cast<ObjModelLeaf*>(pkCopy->m_spFirst.get())->m_iValue, 42);
        // The two members are the only holders; the plain link adds nothing.
        EXPECT_EQ(pkCopy->m_spFirst->GetRefCount(), 2u);
        EXPECT_EQ(pkCopy->m_pkLink, pkCopy->m_spFirst.get());
        // Two originals and two copies. A leaf copied twice would make it five.
        EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiStart + 4);
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiStart);
}

TEST(NiObjectTest, CloneOnceAndFixupUseTheContextMaps)
{
    NiRefPtr<ObjModelLeaf> spLeaf = new ObjModelLeaf;
    NiCloningContext kContext;
    NiObject* pkFirst = spLeaf->CloneOnce(kContext);
    // CloneOnce returns a plain pointer, so a reference is taken here to keep the copy alive and
    // free it at the end.
    NiRefPtr<NiObject> spKeep = pkFirst;
    EXPECT_NE(pkFirst, spLeaf.get());
    EXPECT_EQ(spLeaf->CloneOnce(kContext), pkFirst);
    NiObject* pkMapped = nullptr;
    EXPECT_TRUE(kContext.m_kCloneMap.GetAt(spLeaf.get(), pkMapped));
    EXPECT_EQ(pkMapped, pkFirst);

    bool bProcessed = false;
    // Copying alone does not mark the object; only the fixup pass fills the processed map.
    EXPECT_FALSE(kContext.m_kProcessedMap.GetAt(spLeaf.get(), bProcessed));
    spLeaf->FixupClone(kContext);
    EXPECT_TRUE(kContext.m_kProcessedMap.GetAt(spLeaf.get(), bProcessed));
    EXPECT_TRUE(bProcessed);
}

TEST(NiCloningContextTest, TakesTheProcessWideDefaults)
{
    CloneSettings::Reset();
    {
        NiCloningContext kContext;
        EXPECT_EQ(kContext.m_iNameMode, 0);
        EXPECT_EQ(kContext.m_cAppendChar, '$');
        EXPECT_EQ(kContext.m_kCloneMap.GetBucketCount(), 37u);
        EXPECT_EQ(kContext.m_kProcessedMap.GetBucketCount(), 37u);
    }
    // A context reads the settings when it is built, so they must be changed before the next one
    // is created.
    CloneSettings::SetNameMode(CloneSettings::COPY_UNIQUE);
    CloneSettings::SetAppendChar('#');
    {
        NiCloningContext kContext;
        EXPECT_EQ(kContext.m_iNameMode, 2);
        EXPECT_EQ(kContext.m_cAppendChar, '#');
    }
    // The settings outlive this test, so they are put back for the tests that follow.
    CloneSettings::Reset();
    EXPECT_EQ(CloneSettings::GetNameMode(), 0);
    EXPECT_EQ(CloneSettings::GetAppendChar(), '$');
}

TEST(NiObjectTest, DebugLinesOfTheRoot)
{
    NiRefPtr<ObjModelA> spObject = new ObjModelA;
    DebugLineArray kLines;
    spObject->GetDebugLines(kLines);
    spObject->AddDebugLines(kLines);
    ASSERT_EQ(kLines.GetSize(), 3u);
    EXPECT_STREQ(kLines.GetAt(0), "--- NiObject ---");
    char acExpected[64];
    // The text that %p gives depends on the platform, so the expected line is built with the same
    // format instead of being written out.
    std::snprintf(acExpected, sizeof(acExpected), "this = %p", static_cast<const void*>(spObject.get()));
    EXPECT_STREQ(kLines.GetAt(1), acExpected);
    EXPECT_STREQ(kLines.GetAt(2), "m_uiRefCount = 1");
}

TEST(NiObjectTest, GroupHooksAreEmptyInTheRoot)
{
    NiRefPtr<ObjModelA> spObject = new ObjModelA;
    ObjModelA& kObject = *spObject;
    StreamGroup* pkGroup = nullptr;
    kObject.SetGroup(pkGroup);
    EXPECT_EQ(kObject.GetGroup(), nullptr);
    EXPECT_EQ(kObject.GetGroupSize(), 0u);
}

TEST(NiRefPtrTest, ComparisonsAndConversionToABase)
{
    ObjModelA* pkRaw = new ObjModelA;
    NiRefPtr<ObjModelA> spA = pkRaw;
    NiRefPtr<ObjModelA> spSame = spA;
    NiRefPtr<ObjModelA> spEmpty;
    EXPECT_TRUE(spA == spSame);
    EXPECT_TRUE(spA == pkRaw);
    EXPECT_TRUE(pkRaw == spA);
    EXPECT_TRUE(spA != nullptr);
    EXPECT_TRUE(spEmpty == nullptr);
    EXPECT_FALSE(spA == spEmpty);
    EXPECT_EQ(&*spA, pkRaw);

    NiRefPtr<NiObject> spBase = spA;
    EXPECT_EQ(spBase.get(), pkRaw);
    // spA, spSame and spBase each hold one reference, whatever their pointer type.
    EXPECT_EQ(pkRaw->GetRefCount(), 3u);
    spBase = spSame;
    EXPECT_EQ(pkRaw->GetRefCount(), 3u);
}
