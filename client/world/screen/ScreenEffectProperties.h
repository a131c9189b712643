#pragma once
// Named, typed properties of the screen effects and world settings that settings files set by
// section (the holder's name) and key (the property's name). A PropertySet is one static
// instance per class: its class name, its parent set and its properties by name in ordinal
// order (a set takes its parent's properties that it does not name itself). CBaseObject is the
// property holder; ScreenEffectProperties is the process-wide list of holders, in registration
// order, that the settings loader walks. Holders are not owned by the list. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class CBaseObject;
class PropertySet;

// The value types a property can have.
enum class PropertyType : uint32_t
{
    kBool = 0,
    kInt = 1,
    kUnsigned = 2,
    kFloat = 3,
    // A type no settings file can set (the loader stops at it).
    kOther = 4,
};

struct PropertyValue
{
    PropertyType eType = PropertyType::kBool;
    bool bValue = false;
    int32_t iValue = 0;
    uint32_t uiValue = 0;
    float fValue = 0.0f;

    static PropertyValue Bool(bool b);
    static PropertyValue Int(int32_t i);
    static PropertyValue Unsigned(uint32_t ui);
    static PropertyValue Float(float f);
};

class Property
{
public:
    Property(const char* pcName, PropertySet* pkOwner) : m_pcName(pcName), m_pkOwner(pkOwner) {}
    virtual ~Property() = default;
    // The storage kind; no reader here.
    virtual uint32_t GetStorageKind() const { return 0; }
    virtual PropertyType GetType() const = 0;
    virtual PropertyValue Get(CBaseObject& rkHolder) const = 0;
    // Ignored for a holder of another class, a value of another type or a property without setter.
    virtual void Set(CBaseObject& rkHolder, const PropertyValue& kValue) const = 0;
    virtual uint32_t Query() const { return 0; }

    const char* GetName() const { return m_pcName; }
    PropertySet* GetOwnerSet() const { return m_pkOwner; }

private:
    const char* m_pcName;
    PropertySet* m_pkOwner;
};

// A property of class T of one value type, read and written through the class's own getter and
// setter (a missing setter ignores writes).
template <class T, class V>
class ClassProperty final : public Property
{
public:
    using Getter = std::function<V(T&)>;
    using Setter = std::function<void(T&, V)>;

    ClassProperty(const char* pcName, PropertySet* pkOwner, Getter kGet, Setter kSet)
        : Property(pcName, pkOwner), m_kGet(std::move(kGet)), m_kSet(std::move(kSet))
    {
    }
    PropertyType GetType() const override;
    PropertyValue Get(CBaseObject& rkHolder) const override;
    void Set(CBaseObject& rkHolder, const PropertyValue& kValue) const override;

private:
    Getter m_kGet;
    Setter m_kSet;
};

class PropertySet
{
public:
    // The class name is the type name's text after its first space (all of it without one); the
    // registration function adds the class's own properties, then the parent's properties whose
    // names are not present yet are added.
    PropertySet(const char* pcTypeName, PropertySet* pkParent, const std::function<void(PropertySet&)>& kRegister);
    PropertySet(const PropertySet&) = delete;
    PropertySet& operator=(const PropertySet&) = delete;

    // Takes the property; a name already present throws std::logic_error "Property overlap Data".
    void Add(std::shared_ptr<Property> spProperty);
    Property* Find(const char* pcName) const;
    const std::string& GetClassName() const { return m_kClassName; }
    PropertySet* GetParent() const { return m_pkParent; }
    // In ordinal order of their names.
    const std::map<std::string, std::shared_ptr<Property>>& GetProperties() const { return m_kProperties; }

    template <class T, class V>
    void AddProperty(const char* pcName, typename ClassProperty<T, V>::Getter kGet,
                     typename ClassProperty<T, V>::Setter kSet)
    {
        Add(std::make_shared<ClassProperty<T, V>>(pcName, this, std::move(kGet), std::move(kSet)));
    }

private:
    std::string m_kClassName;
    PropertySet* m_pkParent;
    std::map<std::string, std::shared_ptr<Property>> m_kProperties;
};

// The property holder: a name and its class's property set.
class CBaseObject
{
public:
    CBaseObject() = default;
    virtual ~CBaseObject() = default;
    // CBaseObject's own set, without properties.
    virtual PropertySet& GetPropertySet();
    static PropertySet& BaseSet();

    const std::string& GetHolderName() const { return m_kHolderName; }
    void SetHolderName(const char* pcName) { m_kHolderName = pcName != nullptr ? pcName : ""; }

private:
    std::string m_kHolderName;
};

class ScreenEffectProperties
{
public:
    static ScreenEffectProperties& GetInstance();
    // The first holder with exactly that name, or null.
    CBaseObject* Find(const char* pcName) const;
    // Appended unless a holder of the same name is listed (false then).
    bool Add(CBaseObject* pkHolder);
    bool Remove(CBaseObject* pkHolder);
    const std::vector<CBaseObject*>& GetHolders() const { return m_kHolders; }

private:
    std::vector<CBaseObject*> m_kHolders;
};

// ---- Template parts --------------------------------------------------------------------------------

template <class V>
constexpr PropertyType PropertyTypeOf()
{
    if constexpr (std::is_same_v<V, bool>)
        return PropertyType::kBool;
    else if constexpr (std::is_same_v<V, int32_t>)
        return PropertyType::kInt;
    else if constexpr (std::is_same_v<V, uint32_t>)
        return PropertyType::kUnsigned;
    else if constexpr (std::is_same_v<V, float>)
        return PropertyType::kFloat;
    else
        return PropertyType::kOther;
}

template <class T, class V>
PropertyType ClassProperty<T, V>::GetType() const
{
    return PropertyTypeOf<V>();
}

template <class T, class V>
PropertyValue ClassProperty<T, V>::Get(CBaseObject& rkHolder) const
{
    PropertyValue kValue;
    kValue.eType = GetType();
    T* pkObject = dynamic_cast<T*>(&rkHolder);
    if (pkObject == nullptr || !m_kGet)
        return kValue;
    const V kRead = m_kGet(*pkObject);
    if constexpr (std::is_same_v<V, bool>)
        kValue.bValue = kRead;
    else if constexpr (std::is_same_v<V, int32_t>)
        kValue.iValue = kRead;
    else if constexpr (std::is_same_v<V, uint32_t>)
        kValue.uiValue = kRead;
    else if constexpr (std::is_same_v<V, float>)
        kValue.fValue = kRead;
    return kValue;
}

template <class T, class V>
void ClassProperty<T, V>::Set(CBaseObject& rkHolder, const PropertyValue& kValue) const
{
    T* pkObject = dynamic_cast<T*>(&rkHolder);
    if (pkObject == nullptr || !m_kSet || kValue.eType != GetType())
        return;
    if constexpr (std::is_same_v<V, bool>)
        m_kSet(*pkObject, kValue.bValue);
    else if constexpr (std::is_same_v<V, int32_t>)
        m_kSet(*pkObject, kValue.iValue);
    else if constexpr (std::is_same_v<V, uint32_t>)
        m_kSet(*pkObject, kValue.uiValue);
    else if constexpr (std::is_same_v<V, float>)
        m_kSet(*pkObject, kValue.fValue);
}
