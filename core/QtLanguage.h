// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vexil {

// Qt's own texts (the Yes/No/OK/Cancel of message boxes, the file dialogs, the context menus of
// edit fields) in the game's language: 0 English (Qt's own), 1 Russian, from Qt's translations
// installed with the system. False when the Russian ones are not there; Qt then stays English.
bool SetQtLanguage(int langIndex);

} // namespace vexil
