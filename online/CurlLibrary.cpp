#include "online/CurlLibrary.h"

#include <dlfcn.h>

namespace vexil {

namespace {

template <typename F>
bool Bind(void *library, F &function, const char *name)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const CurlLibrary *Load()
{
    void *library = dlopen(CurlLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static CurlLibrary table;
    const bool complete = Bind(library, table.global_init, "curl_global_init")
                       && Bind(library, table.easy_init, "curl_easy_init")
                       && Bind(library, table.easy_cleanup, "curl_easy_cleanup")
                       && Bind(library, table.easy_setopt, "curl_easy_setopt")
                       && Bind(library, table.easy_getinfo, "curl_easy_getinfo")
                       && Bind(library, table.easy_strerror, "curl_easy_strerror")
                       && Bind(library, table.easy_perform, "curl_easy_perform")
                       && Bind(library, table.slist_append, "curl_slist_append")
                       && Bind(library, table.slist_free_all, "curl_slist_free_all")
                       && Bind(library, table.multi_init, "curl_multi_init")
                       && Bind(library, table.multi_cleanup, "curl_multi_cleanup")
                       && Bind(library, table.multi_add_handle, "curl_multi_add_handle")
                       && Bind(library, table.multi_remove_handle, "curl_multi_remove_handle")
                       && Bind(library, table.multi_perform, "curl_multi_perform")
                       && Bind(library, table.multi_poll, "curl_multi_poll")
                       && Bind(library, table.multi_info_read, "curl_multi_info_read");
    // The global set-up is done here, once, before any handle exists.
    if (!complete || table.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &table;
}

} // namespace

const CurlLibrary *Curl()
{
    static const CurlLibrary *const table = Load();
    return table;
}

} // namespace vexil
