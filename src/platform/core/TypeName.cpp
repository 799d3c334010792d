/*
 * Turns a compiler-mangled type name into the bare class name, falling back to the input when
 * demangling fails.
 */
#include <cstdlib>
#include <cxxabi.h>

#include "platform/core/TypeRegistry.h"

namespace bf {

std::string demangledTypeName(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = (status == 0 && d) ? d : mangled;
    std::free(d);
    // The registered name is the class's own name, without namespaces.
    int depth = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        char ch = full[i];
        if (ch == '<' || ch == '(') ++depth;
        if (ch == '>' || ch == ')') --depth;
        // Separators inside brackets are passed over, so bf::Ref<bf::World> is cut after the first
        // bf:: and gives Ref<bf::World>.
        if (depth == 0 && ch == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
    }
    return full.substr(cut);
}

} // namespace bf
