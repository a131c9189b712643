/*
 * Evaluates the four cubic basis weights that blend neighbouring control points of a uniform
 * B-spline. ComputeBasis clamps the parameter, finds its span and keeps the weights, which
 * GetValues then exposes until the next evaluation. The cached parameter, span and weights belong
 * together, so whatever changes the control-point count must also invalidate the parameter.
 */
#include "engine/animation/keys/NiBSplineBasisData.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cmath>

NiBSplineBasisData::NiBSplineBasisData() = default;

NiBSplineBasisData::NiBSplineBasisData(uint32_t uiControlPointCount) : m_uiControlPointCount(uiControlPointCount) {}

NiObject* NiBSplineBasisData::CreateObject()
{
    return new NiBSplineBasisData;
}

void NiBSplineBasisData::SetControlPointCount(uint32_t uiCount)
{
    m_uiControlPointCount = uiCount;
    // Parameters are clamped to 0 to 1 before the cache test, so -1 can never match and the next
    // call recomputes.
    m_fLastParam = -1.0f;
}

bool NiBSplineBasisData::ComputeBasis(float fU, int32_t& riFirst, int32_t& riLast)
{
    if (m_uiControlPointCount < 4)
    {
        m_afValues[0] = m_afValues[1] = m_afValues[2] = m_afValues[3] = 0.0f;
        riFirst = 0;
        riLast = 3;
        return false;
    }
    // Times outside the curve (and a parameter that is not a number) use its ends.
    if (!(fU > 0.0f))
        fU = 0.0f;
    else if (fU > 1.0f)
        fU = 1.0f;
    if (fU == m_fLastParam)
    {
        riFirst = m_iFirst;
        riLast = m_iLast;
        return true;
    }
    m_fLastParam = fU;
    const int32_t n = int32_t(m_uiControlPointCount);
    const float d = fU * float(n - 3);
    // With n = 7, u = 0.5 gives d = 2 and e = 5, so points 2 to 5 are weighted. At u = 1, d = 4
    // would give e = 7, one past the last point, hence n - 1 = 6.
    const int32_t e = fU < 1.0f ? int32_t(d) + 3 : n - 1;
    m_iFirst = e - 3;
    m_iLast = e;
    // The four non-zero cubic basis functions of span e over the clamped uniform knots
    // (Cox-de Boor, evaluated triangle by triangle).
    const auto fnKnot = [n](int32_t i) { return float(i < 3 ? 0 : (i > n ? n - 3 : i - 3)); };
    float afLeft[4] = {}, afRight[4] = {};
    float afN[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    for (int j = 1; j <= 3; ++j)
    {
        afLeft[j] = d - fnKnot(e + 1 - j);
        afRight[j] = fnKnot(e + j) - d;
        // fSaved carries the left share of each term into the next slot, so afN is updated in
        // place. For n = 7 and u = 0.5 the weights end as 1/6, 2/3, 1/6 and 0, which sum to 1.
        float fSaved = 0.0f;
        for (int r = 0; r < j; ++r)
        {
            const float fDenominator = afRight[r + 1] + afLeft[j - r];
            const float fTemp = fDenominator != 0.0f ? afN[r] / fDenominator : 0.0f;
            afN[r] = fSaved + afRight[r + 1] * fTemp;
            fSaved = afLeft[j - r] * fTemp;
        }
        afN[j] = fSaved;
    }
    for (int i = 0; i < 4; ++i)
        m_afValues[i] = afN[i];
    riFirst = m_iFirst;
    riLast = m_iLast;
    return true;
}

NiObject* NiBSplineBasisData::NewCopy(NiCloningContext& kContext)
{
    NiBSplineBasisData* pkCopy = new NiBSplineBasisData;
    RecordClone(pkCopy, kContext);
    pkCopy->m_uiControlPointCount = m_uiControlPointCount;
    for (int i = 0; i < 4; ++i)
        pkCopy->m_afValues[i] = m_afValues[i];
    // The cached parameter goes with its values and span; without them the copy would answer a
    // repeated parameter with wrong weights.
    pkCopy->m_fLastParam = m_fLastParam;
    pkCopy->m_iFirst = m_iFirst;
    pkCopy->m_iLast = m_iLast;
    return pkCopy;
}

void NiBSplineBasisData::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    kStream.ReadUInt32(m_uiControlPointCount);
    m_fLastParam = -1.0f;
}

void NiBSplineBasisData::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.WriteUInt32(m_uiControlPointCount);
}

bool NiBSplineBasisData::IsEqual(const NiObject* pkOther) const
{
    // The base comparison comes first because the cast relies on it. The cache is left out, since
    // it depends on the last evaluation.
    return NiObject::IsEqual(pkOther) &&
           m_uiControlPointCount == static_cast<const NiBSplineBasisData*>(pkOther)->m_uiControlPointCount;
}

void NiBSplineBasisData::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBSplineBasisData::ms_kTypeRecord.GetName()));
}
