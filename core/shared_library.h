// A system library loaded when first needed, on POSIX systems (dlopen), so that a run that
// never needs it does not pay for loading it at start.
#pragma once

#include <string>

class SharedLibrary {
public:
    // Throws StepFailure "Cannot load NAME: reason" when the loader cannot find or load it.
    explicit SharedLibrary(const char* name);
    // The library stays loaded until the program ends.
    template <typename Call>
    void Find(Call& call, const char* symbol) const {
        call = reinterpret_cast<Call>(Address(symbol));
    }

private:
    // Throws StepFailure as the constructor does when the library lacks the symbol.
    void* Address(const char* symbol) const;

    const char* Name;
    void* Handle;
};
