#pragma once
#include <QImage>
#include <QList>
#include <QString>

// Reads a TIFF back with libtiff for the tests: per page its compression, size, resolution and
// its pixels.
struct TTiffPage {
    int Compression = 0;
    int Width = 0;
    int Height = 0;
    float XResolution = 0;
    QImage Image;
};
QList<TTiffPage> ReadTiffPages(const QString& path);
// Share of dark pixels in an image (0..1); blank pages give 0.
double DarkShare(const QImage& image);
