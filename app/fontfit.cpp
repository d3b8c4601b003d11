#include "app/fontfit.h"

#include <QFontMetrics>
#include <QLabel>

#include <cmath>

void FitFont(QLabel *label, const QString &widest)
{
    // The layout's sizes are fixed, while the platform's default font may be larger than the one
    // the layout was drawn for. A label whose text would be cut off gets a font just small enough
    // to show it whole; with a small default font nothing changes.
    constexpr double SmallestPointSize = 6.0;
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const bool wraps = label->wordWrap();
    // How much of the room the text takes in a font: more than 1 does not fit.
    const auto share = [&](const QFont &candidate) {
        const QFontMetrics metrics(candidate);
        if (wraps) {
            const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000),
                                                      Qt::TextWordWrap | int(label->alignment()),
                                                      label->text());
            return double(needed.height()) / qMax(1, room.height());
        }
        return double(metrics.horizontalAdvance(widest)) / qMax(1, room.width());
    };
    QFont font = label->font();
    const double first = share(font);
    if (first <= 1)
        return;
    // Start from the size the overflow suggests (a wrapped text's height shrinks with about the
    // square of the size, a line's width with the size), then step down until the text fits.
    const double guess = font.pointSizeF() / (wraps ? std::sqrt(first) : first);
    font.setPointSizeF(qMax(SmallestPointSize, std::floor(guess * 2) / 2));
    while (share(font) > 1 && font.pointSizeF() > SmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
}

void SetCaption(QLabel *label, const QString &caption)
{
    QString shown = caption;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    label->setText(shown);
}
