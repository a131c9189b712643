#pragma once
// The only instance of a table class and its static load. T derives from TableFile and names
// its layout id (kLayoutId) and its row rule (static const TableRowRule& GetRowRule()).
//
// The instance is created by the first Load and registers, once per class, its release at
// program exit (OnUnload, then destruction). Release also serves tests as the reset.
#include <cstdint>
#include <cstdlib>
#include <memory>

template <class T>
class TableSingleton
{
public:
    // The instance; null before the first load and after Release.
    static T* GetInstance() { return s_pkInstance.get(); }

    // Creates the instance on first use, then loads the file into it (TableFile::LoadTable with
    // the class's layout id and row rule).
    static bool Load(const char* pcPath)
    {
        if (!s_pkInstance)
        {
            s_pkInstance.reset(new T());
            static const bool s_bReleaseRegistered = (std::atexit(&TableSingleton::Release) == 0);
            (void)s_bReleaseRegistered;
        }
        return s_pkInstance->LoadTable(pcPath, T::kLayoutId, T::GetRowRule());
    }

    // OnUnload and destruction of the instance, when there is one; the pointer becomes null.
    static void Release()
    {
        if (s_pkInstance)
        {
            s_pkInstance->OnUnload();
            s_pkInstance.reset();
        }
    }

private:
    static inline std::unique_ptr<T> s_pkInstance;
};
