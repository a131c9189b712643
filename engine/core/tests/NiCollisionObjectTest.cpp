/*
 * Exercises the two-way binding between a collision object and its scene object through rebinding,
 * a save and load round trip, and the scene object's death. The scene object is the side that
 * keeps a counted reference, so the tests can hold collision objects by raw pointer while the leaf
 * lives. The back link has to be cleared when the leaf goes.
 */
#include "NiSceneTestSupport.h"

#include <gtest/gtest.h>

class NiCollisionObjectTest : public ::testing::Test
{
protected:
    SceneLoaderScope m_kScope;
};

TEST_F(NiCollisionObjectTest, BindingToTheObjectThatAlreadyHoldsItChangesNothing)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    // The constructor binds to the leaf, whose reference accounts for the count of 1; the raw
    // pointer adds none.
    SceneTestCollision* pkCollision = new SceneTestCollision(spLeaf.get());
    ASSERT_EQ(pkCollision->GetRefCount(), 1u);
    pkCollision->SetSceneObject(spLeaf.get());
    EXPECT_EQ(pkCollision->GetRefCount(), 1u);
    EXPECT_EQ(spLeaf->GetCollisionObject(), pkCollision);

    // Binding to another object moves the binding there; the old owner keeps its reference.
    NiRefPtr<SceneTestLeaf> spOther = new SceneTestLeaf("other");
    pkCollision->SetSceneObject(spOther.get());
    EXPECT_EQ(pkCollision->GetSceneObject(), spOther.get());
    EXPECT_EQ(spOther->GetCollisionObject(), pkCollision);
    // One reference from each leaf: the old one was not dropped by the move.
    EXPECT_EQ(pkCollision->GetRefCount(), 2u);
}

TEST_F(NiCollisionObjectTest, TheBindingRoundTripsWithItsSceneObject)
{
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    // The result can be discarded because the leaf holds the new object from construction on.
    new SceneTestCollision(spLeaf.get());
    NiObjectStream kStream;
    // The save order fixes the indices below: collision object at 0, leaf at 1.
    ASSERT_TRUE(NetLoad(kStream, SceneSave({spLeaf->GetCollisionObject(), spLeaf.get()})))
        << kStream.GetLastErrorText();
    ASSERT_EQ(kStream.GetObjectCount(), 2u);
    ASSERT_TRUE(IsExactKindOf(&SceneTestCollision::ms_kTypeRecord, kStream.GetObjectAt(0)));
    NiCollisionObject* pkLoaded = static_cast<NiCollisionObject*>(kStream.GetObjectAt(0));
    NiAVObject* pkLoadedLeaf = static_cast<NiAVObject*>(kStream.GetObjectAt(1));
    EXPECT_EQ(pkLoaded->GetSceneObject(), pkLoadedLeaf);
    EXPECT_EQ(pkLoadedLeaf->GetCollisionObject(), pkLoaded);
    EXPECT_TRUE(pkLoaded->IsEqual(spLeaf->GetCollisionObject()));
}

TEST_F(NiCollisionObjectTest, ACollisionObjectOutlivingItsSceneObjectLosesTheBackLink)
{
    // Saved alone, the collision object brings its scene object into the file, but nothing holds
    // that object after the load: it goes, and the back link with it.
    NiRefPtr<SceneTestLeaf> spLeaf = new SceneTestLeaf("leaf");
    new SceneTestCollision(spLeaf.get());
    NiObjectStream kStream;
    NiRefPtr<NiObject> spLoaded = SceneLoad(kStream, SceneSave({spLeaf->GetCollisionObject()}));
    ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
    EXPECT_EQ(static_cast<NiCollisionObject*>(spLoaded.get())->GetSceneObject(), nullptr);
}
