#include "engine/desktop/GlLibraryPin.h"

#include <dlfcn.h>
#include <link.h>

#include <string_view>

namespace quill {

void PinLoadedGlLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            const std::string_view file = name.substr(name.rfind('/') == std::string_view::npos ? 0 : name.rfind('/') + 1);
            const bool gl = file.starts_with("libGL") || file.starts_with("libEGL") || file.starts_with("libglapi") ||
                            file.starts_with("libgallium") || file.starts_with("libgbm") ||
                            file.starts_with("libLLVM") || file.find("_dri.so") != std::string_view::npos;
            // Already loaded: only marked never to be unloaded (the handle is kept by the process on purpose).
            if (gl) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace quill
