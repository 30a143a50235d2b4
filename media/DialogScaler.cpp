// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DialogScaler.h"

#include "media/ImageControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QWidget>

#include <cmath>

namespace vexil {

namespace {

// Controls whose place their parent decides: the insides of Qt's own compound controls (tab
// pages, scroll bars, a combo box's editor) and whatever a layout holds.
bool PlacedByParent(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return true;
    if (parent->layout() && parent->layout()->indexOf(widget) >= 0)
        return true;
    const char *kind = parent->metaObject()->className();
    static const char *const containers[] = {"QWidget", "QFrame", "QGroupBox", "QDialog"};
    if (kind[0] != 'Q')
        return false;
    for (const char *container : containers)
        if (qstrcmp(kind, container) == 0)
            return false;
    return true;
}

} // namespace

DialogScaler::DialogScaler(QWidget *dialog, QSize designSize)
    : dialog_(dialog)
    , designSize_(designSize)
{
}

int DialogScaler::ScaledLength(int a) const
{
    return int(std::lround(a * scale_));
}

QRect DialogScaler::ScaledRect(const QRect &r) const
{
    // Edges are scaled, not sizes, so controls that touch in the design still touch.
    const int left = ScaledLength(r.left()), top = ScaledLength(r.top());
    return QRect(left, top, ScaledLength(r.left() + r.width()) - left, ScaledLength(r.top() + r.height()) - top);
}

QList<QWidget *> DialogScaler::Widgets() const
{
    QList<QWidget *> widgets;
    for (QWidget *widget : dialog_->findChildren<QWidget *>())
        if (!widget->isWindow())
            widgets.append(widget);
    return widgets;
}

DialogScaler::Placed &DialogScaler::Record(QWidget *widget, bool &fresh)
{
    Placed &p = placed_[widget];
    fresh = p.widget.isNull(); // never seen, or a new control where a deleted one stood
    if (fresh) {
        p = Placed();
        p.widget = widget;
        p.design = widget->geometry();
        p.designMin = widget->minimumSize();
        p.designMax = widget->maximumSize();
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            p.designIcon = combo->iconSize();
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            p.designIcon = view->iconSize();
    }
    return p;
}

void DialogScaler::Apply(double scale)
{
    scale_ = scale > 0 ? scale : 1.0;
    if (scale_ == 1.0 && placed_.isEmpty())
        return; // shown as built
    for (auto it = placed_.begin(); it != placed_.end();)
        it = it.value().widget.isNull() ? placed_.erase(it) : std::next(it);

    const QList<QWidget *> widgets = Widgets();
    // Fonts first, from what every control shows now: a control that takes its font from its
    // parent must not see the parent's scaled one as its own design.
    ScaleFonts(widgets);
    dialog_->setFixedSize(ScaledLength(designSize_.width()), ScaledLength(designSize_.height()));
    for (QWidget *widget : widgets) {
        bool fresh = false;
        Placed &p = Record(widget, fresh);
        const auto limit = [this](int design, int none) { return design == none ? none : ScaledLength(design); };
        if (p.designMin != QSize(0, 0))
            widget->setMinimumSize(limit(p.designMin.width(), 0), limit(p.designMin.height(), 0));
        if (p.designMax != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
            widget->setMaximumSize(limit(p.designMax.width(), QWIDGETSIZE_MAX),
                                   limit(p.designMax.height(), QWIDGETSIZE_MAX));
        if (!PlacedByParent(widget)) {
            if (!fresh && widget->geometry() != p.applied)
                p.design = widget->geometry(); // the dialog's code placed it again, in design pixels
            p.applied = ScaledRect(p.design);
            if (widget->geometry() != p.applied)
                widget->setGeometry(p.applied);
        }
        if (p.designIcon.isValid()) {
            const QSize icon(ScaledLength(p.designIcon.width()), ScaledLength(p.designIcon.height()));
            if (auto *combo = qobject_cast<QComboBox *>(widget))
                combo->setIconSize(icon);
            else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
                view->setIconSize(icon);
        }
        if (auto *image = qobject_cast<ImageControl *>(widget))
            image->SetDisplayScale(scale_, p.design);
        else if (auto *label = qobject_cast<QLabel *>(widget))
            label->setScaledContents(scale_ != 1.0); // an animation or picture grows with it
    }
    // A tab bar's height follows its font only in part: where it came out taller than the
    // design's share, the pages would lose their bottom edge, so the tabs take what they need.
    for (QWidget *widget : widgets)
        if (auto *tabs = qobject_cast<QTabWidget *>(widget); tabs && !PlacedByParent(tabs)) {
            const int need = tabs->minimumSizeHint().height();
            if (need > tabs->height()) {
                tabs->resize(tabs->width(), need);
                placed_[tabs].applied = tabs->geometry();
            }
        }
}

void DialogScaler::ApplyFonts()
{
    if (scale_ == 1.0 && placed_.isEmpty())
        return;
    ScaleFonts(Widgets());
}

void DialogScaler::ScaleFonts(const QList<QWidget *> &widgets)
{
    struct Seen {
        QWidget *widget;
        QFont now;
    };
    QList<Seen> seen;
    seen.append({dialog_, dialog_->font()});
    for (QWidget *widget : widgets)
        if (widget->testAttribute(Qt::WA_SetFont)) // a font of its own; the others inherit theirs
            seen.append({widget, widget->font()});
    for (const Seen &s : seen) {
        bool fresh = false;
        Placed &p = s.widget == dialog_ ? placed_[dialog_] : Record(s.widget, fresh);
        if (s.widget == dialog_ && p.widget.isNull())
            p.widget = dialog_;
        if (!p.fontKnown || s.now != p.appliedFont) {
            p.designFont = s.now;
            p.fontKnown = true;
        }
        QFont font = p.designFont;
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, ScaledLength(font.pixelSize())));
        else if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale_);
        p.appliedFont = font;
        if (s.widget->font() != font || !s.widget->testAttribute(Qt::WA_SetFont))
            s.widget->setFont(font);
    }
}

QRect DialogScaler::DesignGeometry(const QWidget *widget) const
{
    const auto it = placed_.constFind(widget);
    if (it == placed_.constEnd() || it->widget.isNull() || it->applied.isNull())
        return widget->geometry();
    return it->applied == widget->geometry() ? it->design : widget->geometry();
}

void DialogScaler::KeepPlaced(QWidget *widget)
{
    bool fresh = false;
    Placed &p = Record(widget, fresh);
    p.applied = widget->geometry();
    const double k = scale_;
    const QRect r = widget->geometry();
    p.design = QRect(int(std::lround(r.x() / k)), int(std::lround(r.y() / k)), int(std::lround(r.width() / k)),
                     int(std::lround(r.height() / k)));
    if (auto *image = qobject_cast<ImageControl *>(widget))
        image->SetDisplayScale(scale_, p.design);
}

} // namespace vexil
