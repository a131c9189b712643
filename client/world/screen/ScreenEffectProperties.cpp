/*
 * Lets code read and write members of objects by name at run time. A caller finds a holder in the
 * process-wide list, asks it for its class's PropertySet, finds the property there and passes it a
 * PropertyValue whose type tag must match. A set is shared by all objects of its class, while the
 * list keeps plain pointers, so a holder must be removed before it is destroyed.
 */
#include "client/world/screen/ScreenEffectProperties.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// Each of these makers fills only the field that belongs to its tag. ClassProperty::Set compares
// tags without converting, so an Int value given to an unsigned property is ignored.
PropertyValue PropertyValue::Bool(bool b)
{
    PropertyValue k;
    k.eType = PropertyType::kBool;
    k.bValue = b;
    return k;
}

PropertyValue PropertyValue::Int(int32_t i)
{
    PropertyValue k;
    k.eType = PropertyType::kInt;
    k.iValue = i;
    return k;
}

PropertyValue PropertyValue::Unsigned(uint32_t ui)
{
    PropertyValue k;
    k.eType = PropertyType::kUnsigned;
    k.uiValue = ui;
    return k;
}

PropertyValue PropertyValue::Float(float f)
{
    PropertyValue k;
    k.eType = PropertyType::kFloat;
    k.fValue = f;
    return k;
}

PropertySet::PropertySet(const char* pcTypeName, PropertySet* pkParent,
                         const std::function<void(PropertySet&)>& kRegister)
    : m_pkParent(pkParent)
{
    const std::string kType = pcTypeName != nullptr ? pcTypeName : "";
    const size_t uiSpace = kType.find(' ');
    // "class CBaseObject" becomes "CBaseObject".
    m_kClassName = uiSpace == std::string::npos ? kType : kType.substr(uiSpace + 1);
    if (kRegister)
        kRegister(*this);
    // Runs after the class's own registration because emplace leaves an existing name alone, so
    // the class's version wins. The parent is read once, here; properties added to it later do not
    // appear in this set.
    if (m_pkParent != nullptr)
        for (const auto& [kName, spProperty] : m_pkParent->GetProperties())
            m_kProperties.emplace(kName, spProperty);
}

void PropertySet::Add(std::shared_ptr<Property> spProperty)
{
    if (!spProperty || spProperty->GetName() == nullptr)
        return;
    if (m_kProperties.count(spProperty->GetName()) != 0)
        throw std::logic_error("Property overlap Data");
    // std::move is only a cast here; the pointer is emptied inside emplace, after the name has
    // been read from it.
    m_kProperties.emplace(spProperty->GetName(), std::move(spProperty));
}

Property* PropertySet::Find(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    const auto it = m_kProperties.find(pcName);
    return it != m_kProperties.end() ? it->second.get() : nullptr;
}

PropertySet& CBaseObject::BaseSet()
{
    static PropertySet s_kSet("class CBaseObject", nullptr, nullptr);
    return s_kSet;
}

PropertySet& CBaseObject::GetPropertySet()
{
    return BaseSet();
}

ScreenEffectProperties& ScreenEffectProperties::GetInstance()
{
    // Never destroyed: holders that outlive it at program exit (the static world map's settings,
    // a manager still alive) still take themselves off the list.
    static ScreenEffectProperties* s_pkList = new ScreenEffectProperties();
    return *s_pkList;
}

CBaseObject* ScreenEffectProperties::Find(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    for (CBaseObject* pkHolder : m_kHolders)
        if (pkHolder->GetHolderName() == pcName)
            return pkHolder;
    return nullptr;
}

// An empty name counts as a name too, so the holder's name should be set before it is added.
bool ScreenEffectProperties::Add(CBaseObject* pkHolder)
{
    if (pkHolder == nullptr || Find(pkHolder->GetHolderName().c_str()) != nullptr)
        return false;
    m_kHolders.push_back(pkHolder);
    return true;
}

// Matches the object itself, not its name. Erasing keeps the others in order, which is the order
// settings are loaded in.
bool ScreenEffectProperties::Remove(CBaseObject* pkHolder)
{
    const auto it = std::find(m_kHolders.begin(), m_kHolders.end(), pkHolder);
    if (it == m_kHolders.end())
        return false;
    m_kHolders.erase(it);
    return true;
}
