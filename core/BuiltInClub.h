// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vexil {

// The built-in club: a club server on this machine, port 8048, with the information page, the
// three scripts and the photo folder side by side. The program keeps them enciphered (the page
// and the records and statistics scripts with PathKey, the account script and the photo folder
// with AccountKey); `vexil-tool encipher-path|encipher-account ADDRESS` makes such forms.
//   http://127.0.0.1:8048/info.txt   http://127.0.0.1:8048/records   http://127.0.0.1:8048/stats
//   http://127.0.0.1:8048/account    http://127.0.0.1:8048/photos/
inline constexpr char BuiltInInfoPageCode[] = "0k8eGK3zdtUlrxUA/BokmWD7vuzoQysD7aD9bH50";
inline constexpr char BuiltInServerPathCode[] = "0k8eGK3zdtUlrxUA/BokmWD7vuzoQedTDbj9xbG";
inline constexpr char BuiltInStatPathCode[] = "0k8eGK3zdtUlrxUA/BokmWD7vuzoQadzHxWy";
inline constexpr char BuiltInAccountPath[] = "LjninDbQFGLyXen1Go41gXonzP/gCEF6+E+IPXI";
inline constexpr char BuiltInPhotoBaseCode[] = "LjninDbQFGLyXen1Go41gXonzP/gCA0TWbJwHfC";

} // namespace vexil
