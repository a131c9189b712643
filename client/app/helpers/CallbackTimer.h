#pragma once
// A reference-counted timer with a name and a callable: after each interval of frame time
// (seconds) it calls the callable with its name, a set number of times per start or without end.
// Advanced by its owner's frame step; main thread only. Its lifetime follows its reference count.
#include "engine/core/object/NiRefObject.h"

#include <functional>
#include <string>

class CallbackTimer : public NiRefObject
{
public:
    using Callback = std::function<void(const char* pcName)>;

    // Empty name and callback, inactive, one firing per start.
    CallbackTimer();
    ~CallbackTimer() override;

    // Advances by the time since the previous update (0 at the first update after a start);
    // answers whether it fired. Inactive: false.
    virtual bool Update(float fTime);
    // Calls the callback with the name; nothing when no callback is set.
    virtual void Fire();

    void SetName(const char* pcName);
    const char* GetName() const { return m_kName.c_str(); }
    // Replaces (and destroys) the previous callable.
    void SetCallback(Callback kCallback);
    // Interval and remaining time fSeconds; repeats left 0.
    void SetInterval(float fSeconds);
    // Firings per start; a negative count fires without end, 0 keeps Start from running it.
    void SetRepeatCount(int iCount) { m_iRepeatCount = iCount; }
    int GetRepeatCount() const { return m_iRepeatCount; }
    int GetRepeatsLeft() const { return m_iRepeatsLeft; }
    float GetRemaining() const { return m_fRemaining; }
    float GetInterval() const { return m_fInterval; }

    // Clears the last update time and sets active; when on, a repeat count of 0 switches it off
    // again, otherwise the repeats left become the repeat count. Answers active.
    bool Start(bool bOn);
    bool IsActive() const { return m_bActive; }

    // Takes the elapsed seconds off the remaining time; at 0 or below adds the interval back,
    // counts one repeat (stopping after the last counted one) and fires. At most one firing per
    // call: a long frame's deficit stays in the remaining time. Inactive: false.
    bool Advance(float fElapsedSeconds);

private:
    Callback m_kCallback;
    std::string m_kName;
    float m_fRemaining = 0.0f;
    float m_fInterval = 0.0f;
    float m_fLastTime = 0.0f;
    int m_iRepeatsLeft = 1;
    int m_iRepeatCount = 1;
    bool m_bActive = false;
};

// The name other parts of the client use for the same timer.
using NamedCallbackTimer = CallbackTimer;
