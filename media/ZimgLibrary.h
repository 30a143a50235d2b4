// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <zimg.h>

namespace vexil {

// zimg, the background's resampler, reached through this table rather than linked to the
// program: it is needed first for the menu's background, so loading it is left until then and
// kept off the way to the intro's first frame.
struct ZimgLibrary {
    decltype(&::zimg_image_format_default) ImageFormatDefault;
    decltype(&::zimg_graph_builder_params_default) GraphBuilderParamsDefault;
    decltype(&::zimg_filter_graph_build) FilterGraphBuild;
    decltype(&::zimg_filter_graph_free) FilterGraphFree;
    decltype(&::zimg_filter_graph_get_tmp_size) FilterGraphGetTmpSize;
    decltype(&::zimg_filter_graph_get_input_buffering) FilterGraphGetInputBuffering;
    decltype(&::zimg_filter_graph_get_output_buffering) FilterGraphGetOutputBuffering;
    decltype(&::zimg_filter_graph_process) FilterGraphProcess;
    decltype(&::zimg_select_buffer_mask) SelectBufferMask;
};

inline constexpr const char *ZimgLibraryFile = "libzimg.so.2";

// The table, loaded on the first call (from any thread); null when the library or one of its
// functions is missing.
const ZimgLibrary *Zimg();

} // namespace vexil
