#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

// Every picture of one icon file: the same drawing at several sizes, one entry each. The smallest
// entry is the picture at a device pixel ratio of 1; a screen of ratio r is given the entry of r
// times its size, as a pixmap of ratio r, so the picture keeps its size on the screen and is drawn
// from art made for that screen. A file without an entry of that size (a file of one size, say)
// gives the nearest larger entry, or the largest, scaled to it.
class IconImages {
public:
    // Reads every entry of the file; none when it is missing or unreadable.
    static IconImages Read(const QString &fileName);

    bool isNull() const { return images.isEmpty(); }
    const QList<QImage> &entries() const { return images; }
    // The picture for a screen of this device pixel ratio; null when there is no entry.
    QPixmap forRatio(qreal ratio) const;

private:
    QList<QImage> images; // smallest first
};
