#include <vorn/toolkit/base/SharedLibrary.h>

#include <dlfcn.h>

namespace vorn {

TSharedLibrary::TSharedLibrary(const char* soname)
    : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
    , m_complete(m_handle != nullptr)
{ }

void* TSharedLibrary::Symbol(const char* name) const
{
    // To dlsym a null handle can mean RTLD_DEFAULT, which would search the whole program.
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace vorn
