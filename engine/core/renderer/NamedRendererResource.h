#pragma once
// NamedRendererResource: a reference-counted, abstract base with a name, from which the
// renderer's shader constant maps derive their entries. The name is an owned copy. Main thread,
// except reference counting.
#include "engine/core/object/NiRefObject.h"

#include <cstdint>
#include <memory>

class NamedRendererResource : public NiRefObject
{
public:
    // Keeps a copy of the name (null or empty leaves none).
    explicit NamedRendererResource(const char* pcName);
    // Frees the name.
    ~NamedRendererResource() override;
    NamedRendererResource(const NamedRendererResource&) = delete;
    NamedRendererResource& operator=(const NamedRendererResource&) = delete;

    const char* GetName() const { return m_spName.get(); }

    // A value the subclasses may give; 0 here.
    virtual uint32_t QueryValue() const;
    // The two operations the renderer's subclasses supply.
    virtual bool ApplyResource() = 0;
    virtual void ReleaseResource() = 0;

private:
    std::unique_ptr<char[]> m_spName;
};
