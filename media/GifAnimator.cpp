// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifAnimator.h"

#include "media/Resources.h"

#include <QBuffer>
#include <QMovie>

namespace vexil {

// Plays a GIF resource inside a label. Load copies the bytes into a buffer, lets a movie read from
// it and shows the first frame, which stands still until Start. Start and Stop do nothing while no
// movie is loaded.
TGifAnimator::TGifAnimator(QWidget *parent, const QString &name)
    : QLabel(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
}

TGifAnimator::~TGifAnimator()
{
    ClearAnimation();
}

bool TGifAnimator::Load(const QString &resourceName)
{
    ClearAnimation();
    bool ok = false;
    const QByteArray bytes = ReadResource(resourceName, &ok);
    if (!ok) {
        ReportResourceProblem(resourceName, QStringLiteral("the animation is missing from the program"));
        return false;
    }
    buffer_ = std::make_unique<QBuffer>();
    buffer_->setData(bytes);
    buffer_->open(QIODevice::ReadOnly);
    movie_ = std::make_unique<QMovie>(buffer_.get(), QByteArray("gif"));
    // ReadResource succeeded, yet the bytes may still be no GIF; the half-built movie is then
    // cleared away.
    if (!movie_->isValid()) {
        ReportResourceProblem(resourceName, QStringLiteral("the animation cannot be decoded"));
        ClearAnimation();
        return false;
    }
    setMovie(movie_.get());
    movie_->jumpToFrame(0);
    return true;
}

void TGifAnimator::Start()
{
    if (movie_)
        movie_->start();
}

void TGifAnimator::Stop()
{
    if (movie_)
        movie_->stop();
}

void TGifAnimator::ClearAnimation()
{
    if (movie_)
        movie_->stop();
    // The label lets go of the movie before it is freed, and the movie goes before the buffer it
    // reads from.
    setMovie(nullptr);
    clear();
    movie_.reset();
    buffer_.reset();
}

bool TGifAnimator::Animating() const
{
    return movie_ && movie_->state() == QMovie::Running;
}

} // namespace vexil
