/*
 * Keeps the record of one found device and owns its controls through a list of raw pointers:
 * AddControl takes each one out of its unique_ptr and the destructor deletes it. GetFirstControl
 * and GetNextControl share one cursor stored in the object, so two walks at the same time would
 * disturb each other.
 */
#include "engine/input/InputDeviceDescription.h"

#include <cstring>

InputDeviceDescription::~InputDeviceDescription()
{
    NiPosition kPos = m_kControls.GetHeadPos();
    // GetNext moves the position on before the control is deleted, so the walk does not depend on
    // the freed control.
    while (kPos)
        delete m_kControls.GetNext(kPos);
    m_kControls.RemoveAll();
}

std::unique_ptr<char[]> InputDeviceDescription::CopyText(const char* pcText)
{
    if (!pcText)
        return nullptr;
    const size_t uiLength = std::strlen(pcText);
    std::unique_ptr<char[]> pcCopy(new char[uiLength + 1]);
    std::memcpy(pcCopy.get(), pcText, uiLength + 1);
    return pcCopy;
}

void InputDeviceDescription::SetProductName(const char* pcName)
{
    // Unlike the instance name, an empty product name is kept as an empty text.
    m_pcProductName = CopyText(pcName);
}

void InputDeviceDescription::SetInstanceName(const char* pcName)
{
    m_pcInstanceName = (pcName && pcName[0]) ? CopyText(pcName) : nullptr;
}

void InputDeviceDescription::AddControl(std::unique_ptr<InputControlDescription> pkControl)
{
    if (!pkControl)
        return;
    switch (pkControl->m_iKind)
    {
    case InputControlDescription::kButton: ++m_iButtonCount; break;
    case InputControlDescription::kAxis: ++m_iAxisCount; break;
    case InputControlDescription::kPointOfView: ++m_iPointOfViewCount; break;
    // A control of another kind is still listed below, but raises no count.
    default: break;
    }
    m_kControls.AddTail(pkControl.release());
}

bool InputDeviceDescription::HasControl(const char* pcName, int32_t iKind, int32_t iFlags) const
{
    NiPosition kPos = m_kControls.GetHeadPos();
    while (kPos)
    {
        const InputControlDescription* pkControl = m_kControls.GetNext(kPos);
        // A null name is compared as an empty one, and case matters.
        if (pkControl->m_iKind == iKind && pkControl->m_iFlags == iFlags && pkControl->m_kName == (pcName ? pcName : ""))
            return true;
    }
    return false;
}

const InputControlDescription* InputDeviceDescription::GetFirstControl()
{
    m_kControlCursor = m_kControls.GetHeadPos();
    return GetNextControl();
}

const InputControlDescription* InputDeviceDescription::GetNextControl()
{
    // The cursor is null before the first walk and after the last control, so further calls keep
    // answering null.
    if (!m_kControlCursor)
        return nullptr;
    return m_kControls.GetNext(m_kControlCursor);
}
