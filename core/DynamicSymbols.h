// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dlfcn.h>

namespace vexil {

// Points `function` at the symbol `name` of a library opened with dlopen; false when the
// library has no such symbol.
template <typename F>
bool BindSymbol(void *library, F &function, const char *name)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

} // namespace vexil
