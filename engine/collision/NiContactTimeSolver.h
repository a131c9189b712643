/*
 * The base class owns the time search and the results, while each derived class supplies the
 * geometry through two virtual methods. A caller constructs the solver for a pair, runs Test or
 * Find with both velocities, checks the state and then reads the results. Distance writes the
 * closest-point members that ComputeContact later reads, so the two must agree on the time they
 * describe. Volumes are held by reference and must outlive the solver; triangles are copied into
 * it.
 */
#pragma once
// Contact-time solvers: when two convex shapes, each moving with a constant velocity, first touch
// within [0, tmax], and where. All share one search: Newton's method on the scaled squared
// distance k d(t)^2 - 1 over time with backward-difference slopes. Each pair kind supplies the
// distance and the contact computation. Solvers live on the stack and do not own their volumes.
#include "engine/collision/NiCollisionDistance.h"
#include "engine/core/math/NiPoint3.h"

#include <cstdint>

// Forward declarations are enough, since the solvers hold these only by reference.
class NiBoxVolume;
class NiCapsuleVolume;
class NiSphereVolume;

// Evaluating a distance changes members, so one solver object cannot serve two searches at once.
class NiContactTimeSolver
{
public:
    enum State : int32_t
    {
        // Held until the first search; HasContact is false for it.
        NOT_RUN = 0,
        NO_CONTACT = 1,
        // First touch inside the interval, or at its start within the tolerance.
        CONTACT = 2,
        // Overlap deeper than the tolerance at time 0; the contact time is then 0.
        PENETRATING = 3
    };

    NiContactTimeSolver(float fTMax, float fStep, float fTolerance, int32_t iMaxIterations);
    virtual ~NiContactTimeSolver() = default;

    // Runs Find with the same velocities.
    virtual void Test(const NiPoint3& kV0, const NiPoint3& kV1);
    // Velocities follow the constructor's order of shapes. A solver can be run again, because
    // every exit sets the state and time afresh.
    virtual void Find(const NiPoint3& kV0, const NiPoint3& kV1);
    // k x (squared distance of the shapes moved to time t) - 1; stores the closest parameters.
    virtual float Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime) = 0;
    // Point and normal for the present state.
    virtual void ComputeContact(const NiPoint3& kV0, const NiPoint3& kV1) = 0;

    int32_t GetState() const { return m_iState; }
    // The largest float unless the last search found a contact.
    float GetContactTime() const { return m_fContactTime; }
    // Meaningful only while HasContact is true; a miss does not clear an earlier point or normal.
    const NiPoint3& GetContactPoint() const { return m_kContactPoint; }
    const NiPoint3& GetContactNormal() const { return m_kContactNormal; }
    bool HasContact() const { return m_iState == CONTACT || m_iState == PENETRATING; }

protected:
    float m_fTMax;
    // Time offset of the backward differences. Distance is therefore also evaluated slightly
    // before time 0.
    float m_fStep;
    float m_fInvStep;
    // Measured on the scaled value, not in length units. With 0.01 a search accepts a squared
    // distance up to 1.01 times the squared radius, about 0.5 percent beyond touching.
    float m_fTolerance;
    int32_t m_iMaxIterations;
    int32_t m_iState = NOT_RUN;
    float m_fContactTime;
    NiPoint3 m_kContactPoint;
    NiPoint3 m_kContactNormal;

private:
    // Ends a search: stores state and time, then refreshes the parameters and computes the
    // contact.
    void SetContact(int32_t iState, float fTime, const NiPoint3& kV0, const NiPoint3& kV1);
    void SetNoContact();
};

// Sphere or capsule (first) against a triangle (second).
class NiSphereTriangleSolver : public NiContactTimeSolver
{
public:
    NiSphereTriangleSolver(const NiSphereVolume& kSphere, const NiPoint3& kP0, const NiPoint3& kP1,
                           const NiPoint3& kP2, float fTMax, float fStep, float fTolerance, int32_t iMaxIterations);
    float Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime) override;
    void ComputeContact(const NiPoint3& kV0, const NiPoint3& kV1) override;

private:
    const NiSphereVolume& m_kSphere;
    // Built from the corner points at construction, so later changes to the caller's points have
    // no effect.
    NiEdgeTriangle m_kTriangle;
    // Closest-point weights along the two triangle edges, as left by the latest Distance call; the
    // largest float until one is made.
    float m_fS = 3.4028235e38f;
    float m_fT = 3.4028235e38f;
};

class NiCapsuleTriangleSolver : public NiContactTimeSolver
{
public:
    NiCapsuleTriangleSolver(const NiCapsuleVolume& kCapsule, const NiPoint3& kP0, const NiPoint3& kP1,
                            const NiPoint3& kP2, float fTMax, float fStep, float fTolerance, int32_t iMaxIterations);
    float Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime) override;
    void ComputeContact(const NiPoint3& kV0, const NiPoint3& kV1) override;

private:
    const NiCapsuleVolume& m_kCapsule;
    NiEdgeTriangle m_kTriangle;
    float m_fS = 3.4028235e38f;
    float m_fT = 3.4028235e38f;
};

class NiCapsuleSphereSolver : public NiContactTimeSolver
{
public:
    NiCapsuleSphereSolver(const NiCapsuleVolume& kCapsule, const NiSphereVolume& kSphere, float fTMax, float fStep,
                          float fTolerance, int32_t iMaxIterations);
    float Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime) override;
    void ComputeContact(const NiPoint3& kV0, const NiPoint3& kV1) override;

private:
    const NiCapsuleVolume& m_kCapsule;
    const NiSphereVolume& m_kSphere;
    // Parameter of the capsule's axis point nearest the sphere's centre.
    float m_fU = 3.4028235e38f;
};

class NiCapsuleCapsuleSolver : public NiContactTimeSolver
{
public:
    NiCapsuleCapsuleSolver(const NiCapsuleVolume& kCapsule0, const NiCapsuleVolume& kCapsule1, float fTMax,
                           float fStep, float fTolerance, int32_t iMaxIterations);
    float Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime) override;
    void ComputeContact(const NiPoint3& kV0, const NiPoint3& kV1) override;

private:
    const NiCapsuleVolume& m_kCapsule0;
    const NiCapsuleVolume& m_kCapsule1;
    // Closest parameters on the first and second capsule's axis, always written together by
    // Distance.
    float m_fU0 = 3.4028235e38f;
    float m_fU1 = 3.4028235e38f;
};

class NiBoxCapsuleSolver : public NiContactTimeSolver
{
public:
    NiBoxCapsuleSolver(const NiBoxVolume& kBox, const NiCapsuleVolume& kCapsule, float fTMax, float fStep,
                       float fTolerance, int32_t iMaxIterations);
    float Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime) override;
    void ComputeContact(const NiPoint3& kV0, const NiPoint3& kV1) override;

private:
    const NiBoxVolume& m_kBox;
    const NiCapsuleVolume& m_kCapsule;
    // Closest box point in box-axis coordinates from the centre. ComputeContact compares these
    // with the extents to find the faces touched.
    float m_afB[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
};

class NiBoxSphereSolver : public NiContactTimeSolver
{
public:
    NiBoxSphereSolver(const NiBoxVolume& kBox, const NiSphereVolume& kSphere, float fTMax, float fStep,
                      float fTolerance, int32_t iMaxIterations);
    float Distance(const NiPoint3& kV0, const NiPoint3& kV1, float fTime) override;
    void ComputeContact(const NiPoint3& kV0, const NiPoint3& kV1) override;

private:
    const NiBoxVolume& m_kBox;
    const NiSphereVolume& m_kSphere;
    // Closest box point in box-axis coordinates; not used when a faster box penetrates the sphere,
    // as that point comes from the sphere's surface.
    float m_afB[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
};
