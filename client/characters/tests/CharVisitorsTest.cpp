// The character's scene-graph visitors: the callback visitor without a callback, the name
// collector (names containing a text, found subtrees not entered, index range), and the pin of
// range level-of-detail nodes to their level starting at distance 0.
#include "client/characters/character/CharVisitors.h"
#include "engine/core/scene/nodes/NiLODNode.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/nodes/NiRangeLODData.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace charvisitors
{
// Builds small scene trees by hand and checks what each visitor reports or changes on them. Named
// makes a node and, given a parent, attaches it; the parent then holds its own reference, so
// callers may drop the result. A root has no parent, so its caller must keep the returned pointer
// for the whole test.
NiRefPtr<NiNode> Named(const char* pcName, NiNode* pkParent)
{
    NiRefPtr<NiNode> spNode = new NiNode;
    spNode->SetName(pcName);
    if (pkParent != nullptr)
        pkParent->AttachChild(spNode.get());
    return spNode;
}

TEST(CharVisitorsTest, ACallbackVisitorWithoutItsFunctionSaysSoAndStops)
{
    // Declared before the node pointers, so it is destroyed after them.
    EngineStartupScope kEngine;
    NiRefPtr<NiNode> spRoot = Named("root", nullptr);
    Named("a", spRoot.get());
    Named("b", spRoot.get());
    std::vector<std::string> kLines;
    os::DebugOutputHook kPrevious = os::SetDebugOutputHook([&kLines](const char* pcText) { kLines.push_back(pcText); });
    CallbackVisitor kEmpty;
    const bool bWalked = kEmpty.Traverse(spRoot.get(), &NiAVObject::ms_kTypeRecord, nullptr);
    // Put back before the checks, because the hook writes to kLines by reference and must not
    // outlive it.
    os::SetDebugOutputHook(kPrevious);
    EXPECT_FALSE(bWalked);
    EXPECT_EQ(kLines, std::vector<std::string>{"Is not CallBack Function"}) << "once: the walk stopped";
    int iCalls = 0;
    CallbackVisitor kCounting([&iCalls](NiAVObject*, void*) { return ++iCalls, NodeVisitor::kContinue; }, 4);
    EXPECT_TRUE(kCounting.Traverse(spRoot.get(), &NiAVObject::ms_kTypeRecord, nullptr));
    // The tree has three nodes but two calls are expected, matching the children a and b without
    // the root.
    EXPECT_EQ(iCalls, 2);
    // The index given to the constructor is unchanged by the walk.
    EXPECT_EQ(kCounting.GetIndex(), 4);
}

TEST(CharVisitorsTest, TheNameCollectorFindsNamesContainingTheTextAndDoesNotEnterThem)
{
    EngineStartupScope kEngine;
    NiRefPtr<NiNode> spRoot = Named("root", nullptr);
    NiRefPtr<NiNode> spFirst = Named("Fire Scene Root", spRoot.get());
    Named("Inner Scene Root", spFirst.get());  // inside a found one: not collected
    NiRefPtr<NiNode> spOther = Named("Body", spRoot.get());
    // Sits below a node that does not match, so the walk must pass through Body to reach it; the
    // trailing 2 shows that a partial match is enough.
    NiRefPtr<NiNode> spDeep = Named("Scene Root 2", spOther.get());
    Named("scene root", spRoot.get());  // case differs
    NodeNameCollector kCollector;
    ASSERT_TRUE(kCollector.Collect(spRoot.get(), "Scene Root"));
    ASSERT_EQ(kCollector.GetCount(), 2u);
    EXPECT_EQ(kCollector.GetFound(0), spFirst.get());
    EXPECT_EQ(kCollector.GetFound(1), spDeep.get());
    // An index equal to the count gives null.
    EXPECT_EQ(kCollector.GetFound(2), nullptr);
    EXPECT_FALSE(kCollector.Collect(spRoot.get(), "Missing"));
    EXPECT_EQ(kCollector.GetCount(), 0u) << "a new walk forgets the last one's objects";
    EXPECT_FALSE(kCollector.Collect(nullptr, "Body"));
}

TEST(CharVisitorsTest, RangeLevelsArePinnedToTheLevelStartingAtZero)
{
    EngineStartupScope kEngine;
    NiRefPtr<NiNode> spRoot = Named("root", nullptr);
    NiRefPtr<NiLODNode> spLod = new NiLODNode;
    spRoot->AttachChild(spLod.get());
    NiRefPtr<NiRangeLODData> spRanges = new NiRangeLODData;
    spRanges->SetRangeCount(3);
    spRanges->SetRange(0, 0.0f, 200.0f);
    spRanges->SetRange(1, 200.0f, 500.0f);
    spRanges->SetRange(2, 500.0f, 3000.0f);
    spLod->SetLODData(spRanges.get());
    LodPinVisitor::PinAll(spRoot.get());
    // Level 0 keeps its near value 0 and its far value grows from 200 to 1.0e8. The others get
    // near 1 and far 0, an empty interval that no distance can satisfy.
    const struct
    {
        float fNear, fFar;
    } akExpected[] = {{0.0f, 1.0e8f}, {1.0f, 0.0f}, {1.0f, 0.0f}};
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Starts at -1, which matches no expected value, so an output left unwritten would fail
        // the checks.
        float fNear = -1, fFar = -1;
        ASSERT_TRUE(spRanges->GetRange(i, fNear, fFar));
        EXPECT_FLOAT_EQ(fNear, akExpected[i].fNear) << i;
        EXPECT_FLOAT_EQ(fFar, akExpected[i].fFar) << i;
    }
}
}  // namespace charvisitors
