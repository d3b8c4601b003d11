// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The floor of sparvel-render's pictures: what a plain QPainter program does to make the same PNG
// files. It reads the placements with the library's reader, draws the box with two fills and
// each match with the same match art, clipped to its sprite and the box, into an image of the
// same size and format, encodes it with Qt's PNG writer with the same two texts, and writes each
// file as sparvel-render does: a new file beside the name, written, synced and closed, then
// renamed over the name. Its files are sparvel-render's byte for byte (the benchmarks check).

#include "art/matchart.h"
#include "board/orientation.h"
#include "library/trickreader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>
#include <QVector>

#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace plainrender {

inline QImage Figure(const QVector<sparvel::Placement> &matches, double scale)
{
    using namespace sparvel;
    QImage image(int(std::lround(190 * scale)), int(std::lround(130 * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // 96 dots per inch, which sparvel-render's images take from its offscreen screen.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    painter.scale(scale, scale);
    const QRectF box(0, 0, 190, 130);
    painter.fillRect(box, BoxBorder);
    painter.fillRect(box.adjusted(BoxBorderWidth, BoxBorderWidth, -BoxBorderWidth, -BoxBorderWidth),
                     BoxFill);
    // The first match in front: drawn last.
    for (qsizetype i = matches.size() - 1; i >= 0; --i) {
        const Placement &p = matches[i];
        if (!IsOrientationCode(p.o))
            continue;
        const QRectF sprite(p.x, p.y, Orientations[p.o].width, Orientations[p.o].height);
        painter.setClipRect(sprite & box);
        DrawMatch(painter, p.o, sprite);
    }
    return image;
}

inline QByteArray Png(const QImage &image, const QString &title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setText(QStringLiteral("Title"), title);
    writer.setText(QStringLiteral("Software"), QStringLiteral("sparvel-render"));
    return writer.write(image) ? bytes : QByteArray();
}

// Writes `bytes` as `name` in the open folder `folder`: a new file, synced when `sync`, then
// renamed over the name. False when any step fails.
inline bool WriteFile(int folder, const char *name, const QByteArray &bytes, bool sync = true)
{
    char temporary[256];
    std::snprintf(temporary, sizeof temporary, "%s.new", name);
    const int fd =
        ::openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ok = (!sync || ::fsync(fd) == 0) && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::renameat(folder, temporary, folder, name) == 0)
        return true;
    ::unlinkat(folder, temporary, 0);
    return false;
}

// Both pictures of one trick of the file, as NNN-trick.png and NNN-solution.png in `folder`.
inline bool WriteTrick(int folder, const QByteArray &library, const sparvel::DescriptionLine &line,
                       int number, double scale, bool sync = true)
{
    const sparvel::TrickLoad load = sparvel::ReadTrickAfter(library, line);
    if (!load.ok())
        return false;
    for (const bool solution : {false, true}) {
        const QString title =
            QStringLiteral("%1 %2: %3")
                .arg(solution ? QStringLiteral("Solution of trick") : QStringLiteral("Trick"))
                .arg(number)
                .arg(line.text);
        const QByteArray png = Png(Figure(solution ? load.solution : load.trick, scale), title);
        char name[64];
        std::snprintf(name, sizeof name, "%03d-%s.png", number, solution ? "solution" : "trick");
        if (png.isEmpty() || !WriteFile(folder, name, png, sync))
            return false;
    }
    return true;
}

} // namespace plainrender
