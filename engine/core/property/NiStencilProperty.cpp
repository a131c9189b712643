/*
 * Stores the stencil settings as plain numbers and carries them through cloning, streaming,
 * comparison and debug output. Loading does not check the values against the enums, so a number
 * outside them survives a load and a later save unchanged. The name lookups do check the range,
 * and the debug lines fall back to the number when a lookup returns null. A new field has to be
 * added to CopyInto, LoadBinary, SaveBinary, IsEqual and GetDebugLines alike.
 */
#include "engine/core/property/NiStencilProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

namespace
{
// Indexed by the enum value, so the entries must keep the order of TestFunction. The array size
// comes from TEST_MAX: a new enum value without a name here would leave a null entry, which prints
// as a number.
const char* const kapcStencilTestNames[NiStencilProperty::TEST_MAX] = {
    "TEST_NEVER",   "TEST_LESS",     "TEST_EQUAL",        "TEST_LESSEQUAL",
    "TEST_GREATER", "TEST_NOTEQUAL", "TEST_GREATEREQUAL", "TEST_ALWAYS"};
const char* const kapcStencilActionNames[NiStencilProperty::ACTION_MAX] = {
    "ACTION_KEEP", "ACTION_ZERO", "ACTION_REPLACE", "ACTION_INCREMENT", "ACTION_DECREMENT", "ACTION_INVERT"};
const char* const kapcStencilDrawModeNames[NiStencilProperty::DRAW_MAX] = {"DRAW_CCW_OR_BOTH", "DRAW_CCW",
                                                                           "DRAW_CW", "DRAW_BOTH"};

// "label = NAME", or the number when the value has no name.
std::unique_ptr<char[]> StencilEnumLine(const char* pcLabel, const char* pcName, uint32_t uiValue)
{
    // For the label "m_eTest", value 4 is shown as TEST_GREATER, while value 9 has no name and is
    // shown as the number.
    return pcName ? ViewerStringText(pcLabel, pcName) : ViewerStringUInt(pcLabel, uiValue);
}
} // namespace

NiStencilProperty::NiStencilProperty() = default;

NiStencilProperty::~NiStencilProperty() = default;

NiObject* NiStencilProperty::CreateObject()
{
    return new NiStencilProperty;
}

const char* NiStencilProperty::GetTestFunctionName(uint32_t uiTest)
{
    // The bound is checked before the table is indexed: 7 gives "TEST_ALWAYS", 8 gives null. The
    // parameter is unsigned, so no lower bound is needed.
    return uiTest < TEST_MAX ? kapcStencilTestNames[uiTest] : nullptr;
}

const char* NiStencilProperty::GetActionName(uint32_t uiAction)
{
    return uiAction < ACTION_MAX ? kapcStencilActionNames[uiAction] : nullptr;
}

const char* NiStencilProperty::GetDrawModeName(uint32_t uiMode)
{
    return uiMode < DRAW_MAX ? kapcStencilDrawModeNames[uiMode] : nullptr;
}

NiObject* NiStencilProperty::NewCopy(NiCloningContext& kContext)
{
    NiStencilProperty* pkCopy = new NiStencilProperty;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiStencilProperty::CopyInto(NiStencilProperty* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    pkCopy->m_bEnable = m_bEnable;
    pkCopy->m_eTest = m_eTest;
    pkCopy->m_uiRef = m_uiRef;
    pkCopy->m_uiMask = m_uiMask;
    pkCopy->m_eFailAction = m_eFailAction;
    pkCopy->m_eZFailAction = m_eZFailAction;
    pkCopy->m_ePassAction = m_ePassAction;
    pkCopy->m_eDrawMode = m_eDrawMode;
}

void NiStencilProperty::LoadBinary(NiObjectStream& kStream)
{
    // In older files this also consumes the flags word. The class never calls LoadFlags, so the
    // word has no effect here.
    NiProperty::LoadBinary(kStream);
    // One byte, then seven 4-byte values, 29 bytes in all. SaveBinary must write the same widths
    // in the same order, or every later field shifts.
    kStream.ReadUInt8(m_bEnable);
    kStream.ReadUInt32(m_eTest);
    kStream.ReadUInt32(m_uiRef);
    kStream.ReadUInt32(m_uiMask);
    kStream.ReadUInt32(m_eFailAction);
    kStream.ReadUInt32(m_eZFailAction);
    kStream.ReadUInt32(m_ePassAction);
    kStream.ReadUInt32(m_eDrawMode);
}

void NiStencilProperty::SaveBinary(NiObjectStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    kStream.WriteUInt8(m_bEnable);
    kStream.WriteUInt32(m_eTest);
    kStream.WriteUInt32(m_uiRef);
    kStream.WriteUInt32(m_uiMask);
    kStream.WriteUInt32(m_eFailAction);
    kStream.WriteUInt32(m_eZFailAction);
    kStream.WriteUInt32(m_ePassAction);
    kStream.WriteUInt32(m_eDrawMode);
}

bool NiStencilProperty::IsEqual(const NiObject* pkOther) const
{
    if (!NiProperty::IsEqual(pkOther))
        return false;
    const NiStencilProperty* pkStencil = static_cast<const NiStencilProperty*>(pkOther);
    // The enable byte is compared as stored, not as on or off: 1 and 2 differ here, although
    // GetStencilOn is true for both.
    return m_bEnable == pkStencil->m_bEnable && m_eTest == pkStencil->m_eTest && m_uiRef == pkStencil->m_uiRef &&
           m_uiMask == pkStencil->m_uiMask && m_eFailAction == pkStencil->m_eFailAction &&
           m_eZFailAction == pkStencil->m_eZFailAction && m_ePassAction == pkStencil->m_ePassAction &&
           m_eDrawMode == pkStencil->m_eDrawMode;
}

void NiStencilProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiStencilProperty::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bEnable", GetStencilOn()));
    // The value is passed twice, once to look up its name and once as the number to print if there
    // is none.
    kLines.Add(StencilEnumLine("m_eTest", GetTestFunctionName(m_eTest), m_eTest));
    kLines.Add(ViewerStringUInt("m_uiRef", m_uiRef));
    kLines.Add(ViewerStringUInt("m_uiMask", m_uiMask));
    kLines.Add(StencilEnumLine("m_eFailAct", GetActionName(m_eFailAction), m_eFailAction));
    kLines.Add(StencilEnumLine("m_eZFailAct", GetActionName(m_eZFailAction), m_eZFailAction));
    kLines.Add(StencilEnumLine("m_ePassAct", GetActionName(m_ePassAction), m_ePassAction));
    kLines.Add(StencilEnumLine("m_eDrawMode", GetDrawModeName(m_eDrawMode), m_eDrawMode));
}
