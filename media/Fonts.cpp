#include "media/Fonts.h"

#include <QFontMetrics>
#include <QHash>

namespace vexil {

QFont CellHeightFont(const QString &family, int cellHeight, bool bold, bool fixedPitch)
{
    QFont font(family);
    font.setBold(bold);
    font.setFixedPitch(fixedPitch);
    if (fixedPitch)
        font.setStyleHint(QFont::TypeWriter);
    if (cellHeight <= 0)
        return font;
    // The ratio of cell to em depends on the face; work it out once per face.
    static QHash<QString, double> ratios;
    const QString key = family + (bold ? QStringLiteral("|b") : QStringLiteral("|r"));
    auto found = ratios.constFind(key);
    double ratio;
    if (found != ratios.constEnd()) {
        ratio = *found;
    } else {
        QFont probe = font;
        probe.setPixelSize(100);
        const int height = QFontMetrics(probe).height();
        ratio = height > 0 ? height / 100.0 : 1.0;
        ratios.insert(key, ratio);
    }
    font.setPixelSize(qMax(1, qRound(cellHeight / ratio)));
    return font;
}

} // namespace vexil
