/*
 * Ties engine and collision library start-up and shutdown to object lifetime: the fixture holds a
 * CollisionScope, and as gtest builds a new fixture for each test, each one runs between its own
 * start and shutdown.
 */
#pragma once
// Test support: the engine and the collision library started for the lifetime of a scope.
#include "engine/collision/NiCollisionLibrary.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

class CollisionScope
{
public:
    CollisionScope() { InitCollisionLibrary(); }
    // This body runs before m_kEngine is destroyed, so the library shuts down while the engine is
    // still up.
    ~CollisionScope() { ShutdownCollisionLibrary(); }
    CollisionScope(const CollisionScope&) = delete;
    CollisionScope& operator=(const CollisionScope&) = delete;

private:
    EngineStartupScope m_kEngine; // constructed first: the loader registry must exist
};

class CollisionTest : public ::testing::Test
{
protected:
    CollisionScope m_kScope;
};

// Evaluates kPoint three times, so pass an expression without side effects.
#define EXPECT_POINT_NEAR(kPoint, fX, fY, fZ, fEps)                                                \
    do                                                                                             \
    {                                                                                              \
        EXPECT_NEAR((kPoint).x, (fX), (fEps));                                                     \
        EXPECT_NEAR((kPoint).y, (fY), (fEps));                                                     \
        EXPECT_NEAR((kPoint).z, (fZ), (fEps));                                                     \
    } while (0)
