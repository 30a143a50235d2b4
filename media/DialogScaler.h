// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace vexil {

// Shows a dialog that is built in design pixels at another size: every control's place and
// size, its size limits, its font and its icons are multiplied by one factor, and the pictures
// drawn on its ImageControls are magnified with them. What the dialog's own code sets later in
// design pixels (a place, a font) is taken as the new design and scaled at the next Apply.
class DialogScaler {
public:
    DialogScaler(QWidget *dialog, QSize designSize);

    // Scales the dialog and everything on it to `scale` times the design.
    void Apply(double scale);
    // Scales the fonts set since the last Apply, at the same factor.
    void ApplyFonts();

    double Scale() const { return scale_; }
    // Where the control stands in design pixels (its present place when it was never scaled).
    QRect DesignGeometry(const QWidget *widget) const;
    // The control's present place was set in window pixels on purpose: keep it as it is.
    void KeepPlaced(QWidget *widget);

private:
    struct Placed {
        QPointer<QWidget> widget;
        QRect design, applied;
        QSize designMin, designMax, designIcon;
        bool fontKnown = false;
        QFont designFont, appliedFont;
    };

    Placed &Record(QWidget *widget, bool &fresh);
    void ScaleFonts(const QList<QWidget *> &widgets);
    QList<QWidget *> Widgets() const;
    QRect ScaledRect(const QRect &r) const;
    int ScaledLength(int a) const;

    QWidget *dialog_;
    QSize designSize_;
    double scale_ = 1.0;
    QHash<const QWidget *, Placed> placed_;
};

} // namespace vexil
