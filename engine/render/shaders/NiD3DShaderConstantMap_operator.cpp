// Operator entries: a multiply, divide, add or subtract of two other entries of the map.
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/renderer/ShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/shaders/NiD3DShaderInterface.h"
#include "engine/render/shaders/ShaderMatrix4.h"

#include <algorithm>
#include <cstring>

namespace
{
// One operand: a 4-float vector slot and a 4 x 4 matrix slot.
struct OperatorOperand
{
    // Starts at zero and stays zero where a type fills less: a scalar uses only element 0, a
    // point2 the first two, a point3 the first three.
    float afVector[4] = {};
    float afMatrix[16] = {};
    // 0 means the slot holds no value; SetOperatorConstant refuses the operation when either slot
    // still has it.
    uint32_t uiType = 0;
};

// The three classes below choose the arithmetic. Point2, point3 and matrix3 load into a slot but
// belong to no class, so an operation on them matches no case and ends in SCM_RET_FAILED.
bool IsOperandScalar(uint32_t uiType)
{
    return uiType == ShaderConstantEntry::VT_UINT || uiType == ShaderConstantEntry::VT_FLOAT;
}
bool IsOperandVector(uint32_t uiType)
{
    return uiType == ShaderConstantEntry::VT_POINT4 || uiType == ShaderConstantEntry::VT_COLOR;
}
bool IsOperandMatrix(uint32_t uiType)
{
    return uiType == ShaderConstantEntry::VT_MATRIX4;
}

// A value by its type into the operand's slots; unsigned integers as floats when asked.
bool FillOperatorOperand(OperatorOperand& kOperand, uint32_t uiType, const float* pfValue, bool bUintAsFloat, bool bValueIsRaw)
{
    // Cleared first, so an unknown type leaves the slot marked empty as well as returning false.
    kOperand.uiType = 0;
    switch (uiType)
    {
    case ShaderConstantEntry::VT_UINT:
    {
        float fValue = pfValue[0];
        if (bUintAsFloat)
        {
            // The float block carries the integer's bit pattern, so it is copied out as bits
            // before the numeric conversion.
            uint32_t uiValue = 0;
            std::memcpy(&uiValue, pfValue, 4);
            fValue = static_cast<float>(uiValue);
        }
        kOperand.afVector[0] = fValue;
        kOperand.uiType = uiType;
        return true;
    }
    case ShaderConstantEntry::VT_FLOAT: kOperand.afVector[0] = pfValue[0]; kOperand.uiType = uiType; return true;
    case ShaderConstantEntry::VT_POINT2:
    case ShaderConstantEntry::VT_POINT3:
    case ShaderConstantEntry::VT_POINT4:
    case ShaderConstantEntry::VT_COLOR:
    {
        const uint32_t uiCount = uiType == ShaderConstantEntry::VT_POINT2   ? 2
                                 : uiType == ShaderConstantEntry::VT_POINT3 ? 3
                                                                           : 4;
        std::memcpy(kOperand.afVector, pfValue, uiCount * sizeof(float));
        kOperand.uiType = uiType;
        return true;
    }
    case ShaderConstantEntry::VT_MATRIX3:
        // Identity supplies the fourth row and column, which the nine copied elements do not
        // touch. Row 1, column 2 lands at index 6 and is read from index 5 in packed data, but
        // from index 6 in padded rows.
        shader_matrix::Identity(kOperand.afMatrix);
        for (int iRow = 0; iRow < 3; ++iRow)
            for (int iColumn = 0; iColumn < 3; ++iColumn)
                kOperand.afMatrix[iRow * 4 + iColumn] = bValueIsRaw ? pfValue[iRow * 3 + iColumn]
                                                                    : pfValue[iRow * 4 + iColumn];
        kOperand.uiType = uiType;
        return true;
    case ShaderConstantEntry::VT_MATRIX4:
        std::memcpy(kOperand.afMatrix, pfValue, 64);
        kOperand.uiType = uiType;
        return true;
    default: return false;
    }
}
} // namespace

// The slot matters for a constant operand: in slot 0 it is treated like an attribute, so extra
// data of the same key overrides its own data, while in slot 1 its own data is used directly. An
// operator or object entry matches no branch and returns success with type 0, which the caller
// rejects, so operators cannot be nested.
uint32_t NiD3DShaderConstantMap::LoadOperatorOperand(uint32_t uiSlot, const ShaderConstantEntry* pkOperand,
                                                    const NiD3DDrawCall& kCall, float afValue[16], uint32_t& ruiType,
                                                    bool& rbRawLayout) const
{
    ruiType = 0;
    rbRawLayout = false;
    const uint32_t uiMapping = pkOperand->GetMapping();
    const uint32_t uiType = pkOperand->GetValueType();
    const bool bLikeAttribute = uiMapping == ShaderConstantEntry::SCM_MAP_ATTRIBUTE ||
                                (uiSlot == 0 && uiMapping == ShaderConstantEntry::SCM_MAP_CONSTANT);
    const bool bOwnData = uiMapping == ShaderConstantEntry::SCM_MAP_GLOBAL ||
                          (uiSlot == 1 && uiMapping == ShaderConstantEntry::SCM_MAP_CONSTANT);
    if (bLikeAttribute)
    {
        // Tested before the fallback to own data, so a constant in slot 0 also needs a geometry.
        if (kCall.pkGeometry == nullptr)
            return SCM_RET_FAILED;
        // The geometry's extra data of the operand's key, else the operand's own data.
        if (NiExtraData* pkExtra = kCall.pkGeometry->GetExtraData(pkOperand->GetKey()))
        {
            // A failed read is returned at once; the operand's own data replaces only absent extra
            // data, not unreadable extra data.
            const uint32_t uiResult = ReadExtraData(pkExtra, uiType, afValue);
            if (uiResult != SCM_RET_SUCCESS)
                return uiResult;
            ConvertUnsignedOperand(uiType, afValue);
            ruiType = uiType;
            return SCM_RET_SUCCESS;
        }
        if (pkOperand->GetDataSource() == nullptr || pkOperand->GetDataSize() == 0)
            return SCM_RET_ENTRY_NOT_FOUND;
        // The copy is capped at the 64 bytes of the block; shorter data leaves the caller's zeros
        // behind it.
        std::memcpy(afValue, pkOperand->GetDataSource(), std::min<uint32_t>(pkOperand->GetDataSize(), 64));
        ConvertUnsignedOperand(uiType, afValue);
        ruiType = uiType;
        // Own data is stored as supplied, so a matrix3 is nine consecutive floats here, unlike the
        // padded rows of the extra data path.
        rbRawLayout = true;
        return SCM_RET_SUCCESS;
    }
    if (bOwnData)
    {
        CopyOwnOperandData(pkOperand, afValue);
        ruiType = uiType;
        rbRawLayout = true;
        return SCM_RET_SUCCESS;
    }
    if (uiMapping == ShaderConstantEntry::SCM_MAP_DEFINED)
    {
        bool bHasValue = false;
        uint32_t uiDefinedType = 0;
        const uint32_t uiResult = ComputePredefinedValue(pkOperand, kCall, afValue, uiDefinedType, bHasValue);
        if (uiResult != SCM_RET_SUCCESS)
            return uiResult;
        // A defined constant can succeed without making a value; type 0 passes that on to the
        // caller.
        ruiType = bHasValue ? uiDefinedType : 0;
    }
    return SCM_RET_SUCCESS;
}

// Turns integer bits into a float in place, so the arithmetic can treat all scalars alike: the
// bits 0x00000003 become 3.0f. Other types are left alone.
void NiD3DShaderConstantMap::ConvertUnsignedOperand(uint32_t uiType, float afValue[16])
{
    if (uiType != ShaderConstantEntry::VT_UINT)
        return;
    uint32_t uiValue = 0;
    std::memcpy(&uiValue, afValue, 4);
    afValue[0] = static_cast<float>(uiValue);
}

void NiD3DShaderConstantMap::CopyOwnOperandData(const ShaderConstantEntry* pkOperand, float afValue[16])
{
    const void* pvData = pkOperand->GetDataSource();
    uint32_t uiSize = pkOperand->GetDataSize();
    // Data pointer and size are replaced together when the global constant is found by key;
    // otherwise the entry's own pair stays in use.
    if (pkOperand->IsGlobal())
    {
        if (GlobalShaderConstant* pkGlobal = NiD3DShaderFactory::FindGlobalShaderConstant(pkOperand->GetKey()))
        {
            pvData = pkGlobal->GetDataSource();
            uiSize = pkGlobal->GetDataSize();
        }
    }
    // Without data the block keeps what the caller put there, which is zeros when called from
    // SetOperatorConstant.
    if (pvData)
        std::memcpy(afValue, pvData, std::min<uint32_t>(uiSize, 64));
}

// Loads both operands, picks the arithmetic from their classes, then post-processes a matrix
// result. Every failure returns before SendValue, so a failing entry sends nothing to the program.
uint32_t NiD3DShaderConstantMap::SetOperatorConstant(ShaderConstantEntry* pkEntry, ShaderConstantContext& kContext)
{
    // Packed word: bits 0-11 and 12-23 are the operands' positions in the map, bit 24 inverts, bit
    // 25 transposes, bits 28-31 are the operation. For example, 0x10005003 multiplies entry 3 by
    // entry 5. Since operands are found by position, entries must not shift once an operator
    // refers to them.
    const uint32_t uiExtra = pkEntry->GetExtra();
    ShaderConstantEntry* apkOperands[2] = {GetEntryAt(uiExtra & 0xFFF), GetEntryAt((uiExtra >> 12) & 0xFFF)};
    if (apkOperands[0] == nullptr || apkOperands[1] == nullptr)
    {
        ShaderFactory::ReportError(1, false, "Invalid entries in OperatorConstant\n");
        return SCM_RET_FAILED;
    }
    // Gives kCall something to refer to when the context carries no draw.
    const NiD3DDrawCall kEmpty;
    const NiD3DDrawCall& kCall = kContext.pkCall ? *kContext.pkCall : kEmpty;
    OperatorOperand akSlots[2];
    for (uint32_t i = 0; i < 2; ++i)
    {
        // Zeroed anew for each operand, because short or absent data does not fill the block.
        float afValue[16] = {};
        uint32_t uiType = 0;
        bool bRawLayout = false;
        const uint32_t uiResult = LoadOperatorOperand(i, apkOperands[i], kCall, afValue, uiType, bRawLayout);
        if (uiResult != SCM_RET_SUCCESS)
            return uiResult;
        // The result can be ignored: an unsupported type leaves the slot's type at 0, which the
        // check after the loop catches.
        if (uiType != 0)
            FillOperatorOperand(akSlots[i], uiType, afValue, false, bRawLayout);
    }
    const uint32_t uiTypeA = akSlots[0].uiType;
    const uint32_t uiTypeB = akSlots[1].uiType;
    if (uiTypeA == 0 || uiTypeB == 0)
    {
        ShaderFactory::ReportError(1, false, "Invalid operands in OperatorConstant\n");
        return SCM_RET_FAILED;
    }
    const OperatorOperand& kA = akSlots[0];
    const OperatorOperand& kB = akSlots[1];
    float afResult[16] = {};
    bool bMatrixResult = false;
    bool bDone = false;
    const uint32_t uiOperation = uiExtra >> 28;
    switch (uiOperation)
    {
    // A scalar is accepted only as the second operand; scalar times vector, matrix or scalar has
    // no case and fails.
    case 1: // multiply
        if (IsOperandVector(uiTypeA) && IsOperandScalar(uiTypeB))
        {
            for (int i = 0; i < 4; ++i)
                afResult[i] = kA.afVector[i] * kB.afVector[0];
            bDone = true;
        }
        else if (IsOperandVector(uiTypeA) && IsOperandVector(uiTypeB))
        {
            for (int i = 0; i < 4; ++i)
                afResult[i] = kA.afVector[i] * kB.afVector[i];
            bDone = true;
        }
        else if (IsOperandVector(uiTypeA) && IsOperandMatrix(uiTypeB))
        {
            // The vector is multiplied as a row. The matrix-first case below makes the same call
            // with the operands swapped, so both orders give the same result.
            shader_matrix::TransformRow(kA.afVector, kB.afMatrix, afResult);
            bDone = true;
        }
        else if (IsOperandMatrix(uiTypeA) && IsOperandScalar(uiTypeB))
        {
            for (int i = 0; i < 16; ++i)
                afResult[i] = kA.afMatrix[i] * kB.afVector[0];
            bDone = bMatrixResult = true;
        }
        else if (IsOperandMatrix(uiTypeA) && IsOperandVector(uiTypeB))
        {
            shader_matrix::TransformRow(kB.afVector, kA.afMatrix, afResult);
            bDone = true;
        }
        else if (IsOperandMatrix(uiTypeA) && IsOperandMatrix(uiTypeB))
        {
            shader_matrix::Multiply(kA.afMatrix, kB.afMatrix, afResult);
            bDone = bMatrixResult = true;
        }
        break;
    // The divisor is not tested: a zero component gives infinity or NaN by float rules. A matrix
    // can only be divided by a scalar.
    case 2: // divide
        if (IsOperandVector(uiTypeA) && IsOperandScalar(uiTypeB))
        {
            const float fInverse = 1.0f / kB.afVector[0];
            for (int i = 0; i < 4; ++i)
                afResult[i] = kA.afVector[i] * fInverse;
            bDone = true;
        }
        else if (IsOperandVector(uiTypeA) && IsOperandVector(uiTypeB))
        {
            for (int i = 0; i < 4; ++i)
                afResult[i] = kA.afVector[i] / kB.afVector[i];
            bDone = true;
        }
        else if (IsOperandMatrix(uiTypeA) && IsOperandScalar(uiTypeB))
        {
            const float fInverse = 1.0f / kB.afVector[0];
            for (int i = 0; i < 16; ++i)
                afResult[i] = kA.afMatrix[i] * fInverse;
            bDone = bMatrixResult = true;
        }
        break;
    case 3: // add
    case 4: // subtract
    {
        // One formula serves both operations: for 5 and 2, adding gives 5 + 1 * 2 = 7 and
        // subtracting gives 5 + -1 * 2 = 3. Matrices have no case here.
        const float fSign = uiOperation == 3 ? 1.0f : -1.0f;
        // For two scalars, elements 1 to 3 are zero in both slots, so the result is the sum or
        // difference followed by three zeros.
        if ((IsOperandScalar(uiTypeA) && IsOperandScalar(uiTypeB)) || (IsOperandVector(uiTypeA) && IsOperandVector(uiTypeB)))
        {
            for (int i = 0; i < 4; ++i)
                afResult[i] = kA.afVector[i] + fSign * kB.afVector[i];
            bDone = true;
        }
        else if (IsOperandScalar(uiTypeA) && IsOperandVector(uiTypeB))
        {
            // The scalar is spread over all four components, and it stays the left side of a
            // subtraction.
            for (int i = 0; i < 4; ++i)
                afResult[i] = kA.afVector[0] + fSign * kB.afVector[i];
            bDone = true;
        }
        else if (IsOperandVector(uiTypeA) && IsOperandScalar(uiTypeB))
        {
            for (int i = 0; i < 4; ++i)
                afResult[i] = kA.afVector[i] + fSign * kB.afVector[0];
            bDone = true;
        }
        break;
    }
    default: break;
    }
    // Reached with bDone false for an unknown operation code or a pair of types without a case.
    if (!bDone)
        return SCM_RET_FAILED;
    if (bMatrixResult)
    {
        // The flags apply to matrix results only; on a vector result they are ignored. With both
        // set the program receives the inverse transpose.
        if (uiExtra & 0x01000000)
        {
            float afInverse[16];
            // The inverse goes to a separate block and is copied back, whereas the transpose below
            // works in place.
            shader_matrix::Invert(afResult, afInverse);
            std::memcpy(afResult, afInverse, sizeof(afInverse));
        }
        if (uiExtra & 0x02000000)
            shader_matrix::Transpose(afResult, afResult);
    }
    // A vector result fills only the first four floats, so an entry with more registers gets zeros
    // in the rest.
    return SendValue(kContext, pkEntry, afResult, 0);
}
