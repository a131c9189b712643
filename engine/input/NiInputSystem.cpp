/*
 * Keeps the keyboard, the mouse and the game pads alive through counted references and runs their
 * once-a-frame update. The open operations here answer null with kNotProvided in the last result,
 * so a derived class has to supply the devices and fill the slots that updating, closing and
 * shutdown work on. The update reads the keyboard first, copies changed modifier bits into the
 * mouse's word, then reads the mouse and the pads. Device descriptions sit in a separate list with
 * one shared iteration cursor, which removal and shutdown must keep off dead nodes.
 */
#include "engine/input/NiInputSystem.h"

#include "engine/input/InputDeviceDescription.h"
#include "engine/input/NiInputGamePad.h"
#include "engine/input/NiInputKeyboard.h"
#include "engine/input/NiInputMouse.h"

void* NiInputSystem::ms_pvInstanceHandle = nullptr;
void* NiInputSystem::ms_pvWindowHandle = nullptr;
uint32_t NiInputSystem::ms_uiRememberedModifiers = 0;

NiInputSystem::NiInputSystem() = default;

NiInputSystem::~NiInputSystem()
{
    // A non-virtual helper does the work because a virtual Shutdown called from a destructor would
    // not reach a derived override. Devices go before the renderer reference.
    ReleaseDevicesAndDescriptions();
    m_kRenderer.Assign(nullptr);
}

void NiInputSystem::SetEngineHandles(void* pvInstance, void* pvWindow)
{
    ms_pvInstanceHandle = pvInstance;
    ms_pvWindowHandle = pvWindow;
}

void NiInputSystem::ResetGlobalsForTests()
{
    ms_pvInstanceHandle = nullptr;
    ms_pvWindowHandle = nullptr;
    ms_uiRememberedModifiers = 0;
}

uint32_t NiInputSystem::CooperativeLevelFromFlags(uint32_t uiFlags)
{
    // Swaps the two bit pairs of the top four bits. For 0x90000000, bits 28..29 hold 1 and give 4,
    // bits 30..31 hold 2 and stay 2, so the level is 6: foreground and non-exclusive.
    return ((uiFlags >> 28) & 3) << 2 | ((uiFlags >> 30) & 3);
}

NiInputGamePad* NiInputSystem::GetGamePadSlot(int32_t iSlot) const
{
    return (iSlot >= 0 && iSlot < kGamePadSlotCount) ? m_aspGamePads[iSlot].get() : nullptr;
}

NiInputDevice* NiInputSystem::OpenDevice(int32_t iKind, int32_t iIndex, int32_t iPort)
{
    switch (iKind)
    {
    case InputDeviceDescription::kKeyboard: return OpenKeyboard();
    case InputDeviceDescription::kMouse: return OpenMouse();
    case InputDeviceDescription::kGamePad: return GetGamePad(iIndex, iPort);
    default: m_uiLastResult = NiInputResult::kBadDevice; return nullptr;
    }
}

uint32_t NiInputSystem::CloseDevice(NiInputDevice* pkDevice)
{
    // Null, and a device this system does not hold, change nothing and still answer 0, so the
    // result does not tell whether something was closed.
    if (!pkDevice)
        return 0;
    if (m_spKeyboard.get() == pkDevice)
    {
        // Dropping this reference may destroy the device, so pkDevice is not touched after it.
        m_spKeyboard = nullptr;
        return 0;
    }
    if (m_spMouse.get() == pkDevice)
    {
        m_spMouse = nullptr;
        return 0;
    }
    for (NiRefPtr<NiInputGamePad>& spPad : m_aspGamePads)
    {
        if (spPad.get() == pkDevice)
        {
            spPad = nullptr;
            break;
        }
    }
    return 0;
}

NiInputGamePad* NiInputSystem::OpenGamePadFor(InputDeviceDescription* pkDescription)
{
    // Leaves the last result alone, so a null answer from here can stand beside a code from an
    // earlier call.
    if (!pkDescription)
        return nullptr;
    return GetGamePad(pkDescription->GetIndex(), pkDescription->GetPort());
}

NiInputGamePad* NiInputSystem::GetGamePad(int32_t, int32_t)
{
    m_uiLastResult = NiInputResult::kNotProvided;
    return nullptr;
}

NiInputMouse* NiInputSystem::OpenMouse()
{
    m_uiLastResult = NiInputResult::kNotProvided;
    return nullptr;
}

NiInputKeyboard* NiInputSystem::OpenKeyboard()
{
    m_uiLastResult = NiInputResult::kNotProvided;
    return nullptr;
}

void NiInputSystem::PropagateModifiers()
{
    // Leaves before the keyboard word is remembered, so a modifier held while there is no mouse
    // still counts as changed once a mouse exists.
    if (!m_spKeyboard || !m_spMouse)
        return;
    const uint32_t uiKeyboard = m_spKeyboard->GetModifiers();
    // Marks the bits that differ. With 0x01 remembered and 0x81 now, the result is 0x80: mouse bit
    // 15 gets set and bit 8 stays as it was.
    const uint32_t uiChanged = uiKeyboard ^ ms_uiRememberedModifiers;
    if (uiChanged == 0)
        return;
    uint32_t uiMouse = m_spMouse->GetModifiers();
    for (uint32_t uiBit = 0; uiBit <= 8; ++uiBit)
    {
        if (!(uiChanged & (1u << uiBit)))
            continue;
        const uint32_t uiMouseBit = uiBit < 8 ? 1u << (8 + uiBit) : 1u << 16;
        if (uiKeyboard & (1u << uiBit))
            uiMouse |= uiMouseBit;
        else
            uiMouse &= ~uiMouseBit;
    }
    // The new word was built from the mouse's own word, so its button bits 0..7 survive.
    m_spMouse->SetModifiers(uiMouse);
    ms_uiRememberedModifiers = uiKeyboard;
}

uint32_t NiInputSystem::UpdateAllDevices()
{
    m_uiLastResult = 0;
    bool bLost = false;
    if (m_spKeyboard)
    {
        // The keyboard goes before the mouse because a mouse button press records the mouse's
        // modifier word, which must already carry this frame's keyboard bits. After a lost
        // keyboard read the mouse keeps the bits it had.
        const uint32_t uiResult = m_spKeyboard->Update();
        if (uiResult == NiInputResult::kDeviceLost)
            bLost = true;
        else
            PropagateModifiers();
    }
    if (m_spMouse && m_spMouse->Update() == NiInputResult::kDeviceLost)
        bLost = true;
    // Empty slots are skipped. Just kDeviceLost counts here; another failure, such as kGamePadLost
    // from a pad, does not change the system's answer.
    for (NiRefPtr<NiInputGamePad>& spPad : m_aspGamePads)
    {
        if (spPad && spPad->Update() == NiInputResult::kDeviceLost)
            bLost = true;
    }
    if (bLost)
        m_uiLastResult = NiInputResult::kDeviceLost;
    return m_uiLastResult;
}

uint32_t NiInputSystem::UpdateActionMap()
{
    m_uiLastResult = 0;
    return 0;
}

NiActionMap* NiInputSystem::GetActionMap() const
{
    return m_pkActionMap;
}

uint32_t NiInputSystem::AssignActionMap(NiActionMap*)
{
    m_uiLastResult = NiInputResult::kNotProvided;
    return m_uiLastResult;
}

uint32_t NiInputSystem::GetActionDataCount() const
{
    return 0;
}

NiActionData* NiInputSystem::PopActionData()
{
    return nullptr;
}

NiActionData* NiInputSystem::GetFirstActionData()
{
    return nullptr;
}

NiActionData* NiInputSystem::GetNextActionData()
{
    return nullptr;
}

uint32_t NiInputSystem::ReleaseActionData(NiActionData*)
{
    return 0;
}

uint32_t NiInputSystem::AcquireAll()
{
    return 0;
}

uint32_t NiInputSystem::ReservedOperation0()
{
    return 0;
}

uint32_t NiInputSystem::ReservedOperation1()
{
    return 0;
}

uint32_t NiInputSystem::ConfigureDevices()
{
    return 0;
}

uint32_t NiInputSystem::Initialize(CreateParams* pkParams)
{
    if (!pkParams)
    {
        m_uiLastResult = NiInputResult::kMissing;
        return m_uiLastResult;
    }
    // A success does not clear the last result, so a code left by an earlier operation is answered
    // again.
    m_kRenderer.Assign(pkParams->m_kRenderer.Get());
    m_uiKeyboardFlags = pkParams->m_uiKeyboardFlags;
    m_uiMouseFlags = pkParams->m_uiMouseFlags;
    m_uiGamePadFlags = pkParams->m_uiGamePadFlags;
    m_iAxisMin = pkParams->m_iAxisMin;
    m_iAxisMax = pkParams->m_iAxisMax;
    m_pkActionMap = pkParams->m_pkActionMap;
    // The mode stays off even when the parameters carry an action map; the map is merely stored.
    m_iActionMapMode = 0;
    return m_uiLastResult;
}

void NiInputSystem::ReleaseDevicesAndDescriptions()
{
    m_spKeyboard = nullptr;
    m_spMouse = nullptr;
    for (NiRefPtr<NiInputGamePad>& spPad : m_aspGamePads)
        spPad = nullptr;
    // Cleared before the list is emptied, since the cursor would otherwise point at a removed
    // node.
    m_kDescriptionCursor = nullptr;
    m_kDescriptions.RemoveAll();
}

uint32_t NiInputSystem::Shutdown()
{
    ReleaseDevicesAndDescriptions();
    return 0;
}

uint32_t NiInputSystem::AddDescription(InputDeviceDescription* pkDescription)
{
    return m_kDescriptions.AddTail(pkDescription);
}

void NiInputSystem::RemoveDescription(int32_t iIndex, int32_t iPort)
{
    NiPosition kPos = m_kDescriptions.GetHeadPos();
    while (kPos)
    {
        // GetNext moves kPos on, so the node is remembered first. When it is removed, kPos already
        // stands on its successor, which is also where a cursor on that node moves.
        NiPosition kNode = kPos;
        InputDeviceDescription* pkDescription = m_kDescriptions.GetNext(kPos);
        if (pkDescription && pkDescription->GetIndex() == iIndex && pkDescription->GetPort() == iPort)
        {
            // Keep the iteration cursor off the node that goes away.
            if (m_kDescriptionCursor == kNode)
                m_kDescriptionCursor = kPos;
            m_kDescriptions.RemoveAtPos(kNode);
            return;
        }
    }
}

uint32_t NiInputSystem::GetDescriptionCount() const
{
    return m_kDescriptions.GetCount();
}

InputDeviceDescription* NiInputSystem::GetFirstDescription()
{
    // All callers share this cursor, so starting a second iteration inside a running one moves the
    // first one too.
    m_kDescriptionCursor = m_kDescriptions.GetHeadPos();
    return GetNextDescription();
}

InputDeviceDescription* NiInputSystem::GetNextDescription()
{
    if (!m_kDescriptionCursor)
        return nullptr;
    return m_kDescriptions.GetNext(m_kDescriptionCursor);
}

InputDeviceDescription* NiInputSystem::FindDescription(int32_t iIndex, int32_t iPort) const
{
    // Walks with a local position, so a search leaves a running GetNextDescription iteration where
    // it was.
    NiPosition kPos = m_kDescriptions.GetHeadPos();
    while (kPos)
    {
        InputDeviceDescription* pkDescription = m_kDescriptions.GetNext(kPos);
        if (pkDescription && pkDescription->GetIndex() == iIndex && pkDescription->GetPort() == iPort)
            return pkDescription;
    }
    return nullptr;
}
