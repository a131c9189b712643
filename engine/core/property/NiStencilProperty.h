#pragma once
// NiStencilProperty (type code 7): the stencil test and the faces drawn.
//
// The stencil test has its own order of test functions (TEST_NEVER first), unlike the alpha
// and z-buffer properties. Values read from files are kept as they are; users of the values
// check them against the MAX entries.
#include "engine/core/property/NiProperty.h"

#include <cstdint>

class NiStencilProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD(NiStencilProperty, NiProperty)

public:
    enum TestFunction : uint32_t
    {
        TEST_NEVER = 0,
        TEST_LESS = 1,
        TEST_EQUAL = 2,
        TEST_LESSEQUAL = 3,
        TEST_GREATER = 4,
        TEST_NOTEQUAL = 5,
        TEST_GREATEREQUAL = 6,
        TEST_ALWAYS = 7,
        TEST_MAX = 8
    };
    enum Action : uint32_t
    {
        ACTION_KEEP = 0,
        ACTION_ZERO = 1,
        ACTION_REPLACE = 2,
        ACTION_INCREMENT = 3,
        ACTION_DECREMENT = 4,
        ACTION_INVERT = 5,
        ACTION_MAX = 6
    };
    enum DrawMode : uint32_t
    {
        DRAW_CCW_OR_BOTH = 0,
        DRAW_CCW = 1,
        DRAW_CW = 2,
        DRAW_BOTH = 3,
        DRAW_MAX = 4
    };

    // Off, TEST_GREATER, reference 0, mask 0xFFFFFFFF, fail and depth-fail ACTION_KEEP, pass
    // ACTION_INCREMENT, DRAW_CCW_OR_BOTH.
    NiStencilProperty();
    ~NiStencilProperty() override;

    static NiObject* CreateObject();

    bool GetStencilOn() const { return m_bEnable != 0; }
    void SetStencilOn(bool bOn) { m_bEnable = bOn ? 1 : 0; }
    uint32_t GetStencilFunction() const { return m_eTest; }
    void SetStencilFunction(uint32_t eTest) { m_eTest = eTest; }
    uint32_t GetStencilReference() const { return m_uiRef; }
    void SetStencilReference(uint32_t uiRef) { m_uiRef = uiRef; }
    uint32_t GetStencilMask() const { return m_uiMask; }
    void SetStencilMask(uint32_t uiMask) { m_uiMask = uiMask; }
    uint32_t GetStencilFailAction() const { return m_eFailAction; }
    void SetStencilFailAction(uint32_t eAction) { m_eFailAction = eAction; }
    uint32_t GetStencilPassZFailAction() const { return m_eZFailAction; }
    void SetStencilPassZFailAction(uint32_t eAction) { m_eZFailAction = eAction; }
    uint32_t GetStencilPassAction() const { return m_ePassAction; }
    void SetStencilPassAction(uint32_t eAction) { m_ePassAction = eAction; }
    uint32_t GetDrawMode() const { return m_eDrawMode; }
    void SetDrawMode(uint32_t eMode) { m_eDrawMode = eMode; }

    // The names of the values ("TEST_NEVER", "ACTION_KEEP", "DRAW_CCW_OR_BOTH" ...), or null for a
    // value without one.
    static const char* GetTestFunctionName(uint32_t uiTest);
    static const char* GetActionName(uint32_t uiAction);
    static const char* GetDrawModeName(uint32_t uiMode);

    uint32_t Type() const override { return STENCIL; }

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiProperty part: enable (1 byte), test, reference, mask, fail, depth-fail and
    // pass actions, draw mode (4 bytes each). No flags.
    void LoadBinary(NiObjectStream& kStream) override;
    // The NiObjectNET part and the same fields.
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObjectNET parts and all eight fields.
    bool IsEqual(const NiObject* pkOther) const override;
    // The NiProperty lines, the header, "m_bEnable", "m_eTest", "m_uiRef", "m_uiMask",
    // "m_eFailAct", "m_eZFailAct", "m_ePassAct", "m_eDrawMode".
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // The NiObjectNET clone step, then the eight fields.
    void CopyInto(NiStencilProperty* pkCopy, NiCloningContext& kContext);

private:
    uint8_t m_bEnable = 0;
    uint32_t m_eTest = TEST_GREATER;
    uint32_t m_uiRef = 0;
    uint32_t m_uiMask = 0xFFFFFFFFu;
    uint32_t m_eFailAction = ACTION_KEEP;
    uint32_t m_eZFailAction = ACTION_KEEP;
    uint32_t m_ePassAction = ACTION_INCREMENT;
    uint32_t m_eDrawMode = DRAW_CCW_OR_BOTH;
};
