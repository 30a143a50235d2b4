// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finds the texts of a window that do not fit their controls: a caption cut at a control's edge
// or shortened with "…" by the style.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include "media/QuizButton.h"

namespace vexil::test {

// Measures the visible texts of a window against the room their controls give them and returns one
// line for each misfit, with the control's name, its text and the sizes. ClippedTexts walks the
// child widgets at any depth and picks the measure by kind: LabelTextSize for labels, the size
// hint for check boxes and radio buttons, font metrics for quiz buttons. Other kinds of control
// are passed over, so an empty list says nothing about them. Sizes are read as they stand, so the
// window must have been laid out before the call.
inline QString DescribeControl(const QWidget *w, const QString &text)
{
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
        + QStringLiteral(" «") + text + QStringLiteral("»");
}

// The size a label's text needs, laid out as the label lays it out.
inline QSize LabelTextSize(const QLabel *label)
{
    const QString text = label->text();
    // AutoText leaves the choice to Qt, so the same Qt guess is used here; otherwise tags would be
    // measured as plain text.
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        // A QTextDocument has a margin of its own by default, which would be added to the needed
        // size.
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (label->wordWrap())
            doc.setTextWidth(label->contentsRect().width());
        return QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
    }
    const QFontMetrics fm(label->font());
    int flags = Qt::TextExpandTabs;
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    // A wrapped text is held to the label's width and may grow downwards; an unwrapped one gets
    // practically unlimited room, so its full width is measured, not a clipped one.
    const QRect room(0, 0, label->wordWrap() ? label->contentsRect().width() : 100000, 100000);
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    return fm.boundingRect(room, flags, plain).size();
}

inline QStringList ClippedTexts(const QWidget &window)
{
    QStringList clipped;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        // Asks whether the control would show if the window did, so a window that is not on screen
        // can be checked and deliberately hidden controls are left out.
        if (!w->isVisibleTo(&window))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            if (label->text().isEmpty() || label->text().trimmed().isEmpty())
                continue;
            const QSize need = LabelTextSize(label);
            // The label's own margin is not part of contentsRect: with a contents width of 100 and
            // a margin of 4, 92 remain.
            const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(),
                                                                               label->margin(), label->margin()));
            if (need.width() > room.width() || need.height() > room.height())
                clipped << DescribeControl(w, label->text())
                        + QStringLiteral(" needs %1x%2 in %3x%4")
                              .arg(need.width()).arg(need.height()).arg(room.width()).arg(room.height());
        } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
            const auto *button = static_cast<const QAbstractButton *>(w);
            if (button->text().isEmpty())
                continue;
            // The width hint includes the box or circle beside the text. The height is judged by
            // the font alone.
            const QSize need = button->sizeHint();
            if (need.width() > w->width() || QFontMetrics(w->font()).height() > w->height())
                clipped << DescribeControl(w, button->text())
                        + QStringLiteral(" needs %1x%2 in %3x%4")
                              .arg(need.width()).arg(need.height()).arg(w->width()).arg(w->height());
        } else if (const auto *button = qobject_cast<const TZuMQuizButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            const QFontMetrics fm(button->font());
            // The caption may run over the rounded ends, not past the button.
            const int need = fm.horizontalAdvance(button->text())
                + (button->Margin != -1 && !button->Glyph.isNull() ? button->Glyph.width() + 10 : 0);
            // A button 100 wide takes a need of up to 96; the font may be up to two pixels higher
            // than the button.
            if (need > w->width() - 4 || fm.height() > w->height() + 2)
                clipped << DescribeControl(w, button->text())
                        + QStringLiteral(" needs %1 of %2x%3").arg(need).arg(w->width()).arg(w->height());
        }
    }
    return clipped;
}

} // namespace vexil::test
