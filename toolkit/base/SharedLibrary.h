#pragma once

#include <vorn/toolkit/base/Export.h>

VORN_EXPORTS_BEGIN
namespace vorn {

/// A shared library opened at run time, for one that a program needs only on some paths: a
/// program that never takes them neither maps it nor pays for its relocation. The library stays
/// loaded for the life of the process, since what it made may outlive any object of ours.
class TSharedLibrary {
public:
    /// Opens the library by its soname; Complete() is false when it cannot be found.
    explicit TSharedLibrary(const char* soname);

    /// Sets `function` to the library's function `name`, or to nullptr (leaving the library
    /// incomplete) when it has none.
    template <class F> void Resolve(F& function, const char* name)
    {
        function = reinterpret_cast<F>(Symbol(name));
        m_complete = m_complete && function;
    }
    /// Whether the library was found and had every function asked for.
    bool Complete() const { return m_complete; }

private:
    void* Symbol(const char* name) const;

    void* m_handle;
    bool m_complete;
};

} // namespace vorn
VORN_EXPORTS_END
