#pragma once
// Receives the crash record of a fault, on the faulting thread inside the crash handler. The
// listener must finish its work (packing and sending the report) before it returns; the record
// is valid only during the call.
class CrashRecord;

class CrashListener
{
public:
    virtual ~CrashListener() = default;
    virtual void OnCrash(const CrashRecord& kRecord) = 0;
};
