// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <memory>

class QBuffer;
class QMovie;

namespace vexil {

// An animated picture from a GIF resource, started and stopped by the screens.
class TGifAnimator : public QLabel {
    Q_OBJECT
public:
    explicit TGifAnimator(QWidget *parent = nullptr, const QString &name = QString());
    ~TGifAnimator() override;

    bool Load(const QString &resourceName); // reports a missing or broken GIF and shows nothing
    void Start();
    void Stop();
    void ClearAnimation();
    bool Animating() const;

private:
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QMovie> movie_;
};

} // namespace vexil
