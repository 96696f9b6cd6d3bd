#include "core/shared_library.h"

#include <dlfcn.h>

#include "core/step_frame.h"

namespace {

[[noreturn]] void ThrowLoadFailure(const char* library) {
    const char* reason = dlerror();
    throw StepFailure{std::string("Cannot load ") + library + ": " +
                      (reason ? reason : "unknown error")};
}

}  // namespace

SharedLibrary::SharedLibrary(const char* name)
    : Name(name), Handle(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
    if (!Handle) ThrowLoadFailure(name);
}

void* SharedLibrary::Address(const char* symbol) const {
    void* address = dlsym(Handle, symbol);
    if (!address) ThrowLoadFailure(Name);
    return address;
}
