// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/CountryPictures.h"

#include "media/Canvas.h"
#include "media/PictureHelpers.h"

#include <QComboBox>
#include <QHash>
#include <QPainter>

namespace vexil {

namespace {

// The flag strips of the six continents, flag n at x = 14 n.
constexpr const char *FlagStrips[ContinentCount] = {"ILEuro", "ILAsia", "ILNAme", "ILSAme", "ILOcea", "ILAfri"};

// Continents count from 1, so 1 gives "ILEuro" and 6 "ILAfri". Each strip is loaded once and kept,
// a failed load included. A later insertion may move the entries, so the returned reference should
// not be held across another call.
const QImage &FlagStrip(int continent)
{
    static QHash<int, QImage> strips;
    auto found = strips.constFind(continent);
    if (found == strips.cend())
        found = strips.insert(continent, LoadPngResource(QString::fromLatin1(FlagStrips[continent - 1])));
    return *found;
}

// Every pure red pixel of the picture in the given colour.
QImage WithRedAs(const QImage &picture, const QColor &colour)
{
    // The conversion gives one 32-bit value per pixel, so a whole pixel can be compared at once.
    // qRgb sets full opacity, which means translucent or nearly red pixels stay as they are.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb replacement = colour.rgba();
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if (line[x] == red)
                line[x] = replacement;
        }
    }
    return result;
}

} // namespace

QImage FlagPicture(int continent, int number)
{
    if (number < 0 || number >= ContinentRows(continent))
        return {};
    const QImage &strip = FlagStrip(continent);
    // Numbers count from 0: flag 3 is cut from x = 42 and needs a strip at least 56 wide. A strip
    // that failed to load has width 0 and ends here too.
    if (strip.width() < (number + 1) * FlagWidth)
        return {}; // a strip missing from the program has been reported by the loader
    return strip.copy(number * FlagWidth, 0, FlagWidth, FlagHeight);
}

void DrawFlag(const QByteArray &code, int x, int y, Canvas &canvas)
{
    const std::optional<TCountryCode> country = ParseCountryCode(code);
    if (!country)
        return;
    const QImage flag = FlagPicture(country->Continent, country->Number);
    if (!flag.isNull())
        canvas.Draw(x, y, flag);
}

void DrawSexPicture(const QByteArray &sex, int x, int y, Canvas &canvas)
{
    // Both pictures are loaded at the first call and kept for the rest of the run.
    static const QImage man = LoadPngResource(QStringLiteral("FaceMan16"));
    static const QImage woman = LoadPngResource(QStringLiteral("FaceWoman16"));
    const QImage &picture = sex == "M" ? man : woman;
    if (!picture.isNull())
        canvas.Draw(x, y, picture);
}

void FillCountryList(QComboBox *list, int continent, TFlagBitmaps &flags)
{
    const int rows = ContinentRows(continent);
    for (int n = 0; n < rows; ++n)
        flags[n] = FlagPicture(continent, n);
    const QSignalBlocker quiet(list); // the caller selects, and that is the change it hears of
    list->clear();
    // The delegate and flag size are set only on the first fill, so changing the continent keeps a
    // size scaled since then. The list is the delegate's parent, which frees it with the list and
    // lets Magnification find the list.
    if (!dynamic_cast<TCountryItemDelegate *>(list->itemDelegate())) {
        list->setItemDelegate(new TCountryItemDelegate(list));
        list->setIconSize(QSize(FlagWidth, FlagHeight)); // a window shown larger scales it
    }
    for (int n = 0; n < rows; ++n) {
        list->addItem(QIcon(QPixmap::fromImage(flags[n])), CountryRow(continent, n).Name);
        // The plain image is kept beside the icon because paint has to recolour its red pixels for
        // each selection state.
        list->setItemData(n, flags[n], CountryFlagRole);
    }
}

void TCountryItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QColor brush = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QRect rect = option.rect;
    // The render hint, font and pen changed below must not carry over to the next item.
    painter->save();
    painter->fillRect(rect, brush);
    int textLeft = rect.left();
    const QImage flag = index.data(CountryFlagRole).value<QImage>();
    if (!flag.isNull()) {
        const double k = Magnification();
        // With a flag size 18 high, k is 1.5: the flag sits 3 pixels in and 3 down, measures 21 by
        // 18, and the text starts 33 pixels from the left edge.
        const QRect at(rect.left() + qRound(2 * k), rect.top() + qRound(2 * k), qRound(flag.width() * k),
                       qRound(flag.height() * k));
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The red is replaced before scaling, since smoothing would first blend it with its
        // neighbours and the exact match would miss those pixels.
        painter->drawImage(at, WithRedAs(flag, brush));
        textLeft += at.width() + qRound(8 * k);
    }
    painter->setFont(option.font);
    painter->setPen(text);
    painter->drawText(QRect(textLeft, rect.top(), rect.right() - textLeft, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize TCountryItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The width comes from the base class and the height is fixed by the scale: 18 at normal size,
    // 27 at 1.5.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), qRound(CountryItemHeight * Magnification()));
}

double TCountryItemDelegate::Magnification() const
{
    // The list's flag size says how much larger than designed its window is shown.
    const auto *list = qobject_cast<const QComboBox *>(parent());
    // Dividing by a double keeps the fraction, so 18 over 12 gives 1.5. Without a list as parent,
    // or with an empty flag size, the designed size applies.
    return list && list->iconSize().height() > 0 ? list->iconSize().height() / double(FlagHeight) : 1.0;
}

} // namespace vexil
