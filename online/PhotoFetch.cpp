// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/PhotoFetch.h"

#include "media/DownloadedPicture.h"
#include "online/HttpClient.h"
#include "online/ServerConfig.h"

namespace vexil {

bool FetchPhoto(const ServerConfig &config, const QByteArray &nick, QImage &target)
{
    return FetchPhotoFrom(PhotoAddress(config, nick), target);
}

bool FetchPhotoFrom(const QString &address, QImage &target)
{
    const HttpAnswer answer = HttpGet(address);
    // An unsuccessful answer ends here, so the body of an error reply is not decoded as a picture.
    if (!answer.Ok())
        return false;
    // Decoded into a local image first: a null result must return before the assignment that
    // replaces the caller's picture.
    const QImage picture = DecodeDownloadedPicture(answer.Body, "JPEG");
    if (picture.isNull())
        return false;
    target = picture;
    return true;
}

} // namespace vexil
