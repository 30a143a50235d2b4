// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ZimgLibrary.h"

#include "core/DynamicSymbols.h"

namespace vexil {

namespace {

// Opens the zimg library at run time and fills one table of function pointers from it. The first
// call of Zimg runs the loader, and its outcome, table or null, is kept for the rest of the run,
// so a failed load is not tried again.
const ZimgLibrary *Load()
{
    // Never unloaded: the built filters kept between scalings live in it.
    void *library = dlopen(ZimgLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return nullptr;
    // Static, because its address is handed out and used long after this call.
    static ZimgLibrary table;
    // The chain stops at the first function that cannot be bound and leaves the later pointers
    // null; the null returned below keeps callers away from such a table.
    const bool complete = BindSymbol(library, table.ImageFormatDefault, "zimg_image_format_default")
                       && BindSymbol(library, table.GraphBuilderParamsDefault, "zimg_graph_builder_params_default")
                       && BindSymbol(library, table.FilterGraphBuild, "zimg_filter_graph_build")
                       && BindSymbol(library, table.FilterGraphFree, "zimg_filter_graph_free")
                       && BindSymbol(library, table.FilterGraphGetTmpSize, "zimg_filter_graph_get_tmp_size")
                       && BindSymbol(library, table.FilterGraphGetInputBuffering,
                                     "zimg_filter_graph_get_input_buffering")
                       && BindSymbol(library, table.FilterGraphGetOutputBuffering,
                                     "zimg_filter_graph_get_output_buffering")
                       && BindSymbol(library, table.FilterGraphProcess, "zimg_filter_graph_process")
                       && BindSymbol(library, table.SelectBufferMask, "zimg_select_buffer_mask");
    return complete ? &table : nullptr;
}

} // namespace

const ZimgLibrary *Zimg()
{
    static const ZimgLibrary *const table = Load(); // a static's first use is thread-safe
    return table;
}

} // namespace vexil
