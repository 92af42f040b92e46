#pragma once
// Shared libraries of ours that carry the heavy parts of the platform (audio,
// clips, desktop services), loaded late so that nothing of them is on the
// start-up path. Each exports one C function that returns its interface.

#include <QString>

namespace platform {

// Loads the module Name (libName.so) from beside the executable, from the
// folder above it (tests and benchmarks live in sub-folders of the build),
// from ../lib/tavlin (an installed program) or from $TAVLIN_MODULE_DIR when
// that is set, and returns what its entry point returns; nullptr, said once
// on standard error, when it cannot be loaded.
void* LoadModuleEntry(const QString& Name, const char* Entry);

template <class Interface>
Interface* LoadModule(const QString& Name, const char* Entry)
{
    return static_cast<Interface*>(LoadModuleEntry(Name, Entry));
}

} // namespace platform
