// Writes one size of the viewer's icon as a PNG: drawn from the scalable icon (SOURCE.svg), or
// scaled with nearest neighbour from the glyph (any other image) so that it keeps its hard
// edges and colours.
//   veltrano_icon_scaler SOURCE SIZE OUTPUT.png
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: veltrano_icon_scaler SOURCE SIZE OUTPUT.png\n", stderr);
        return 2;
    }
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    bool sizeOk = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&sizeOk);
    QImage scaled;
    if (sizeOk && size > 0 && sourcePath.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer drawing(sourcePath);
        if (drawing.isValid()) {
            scaled = QImage(size, size, QImage::Format_ARGB32);
            scaled.fill(Qt::transparent);
            QPainter painter(&scaled);
            drawing.render(&painter);
        }
    } else if (sizeOk && size > 0) {
        const QImage source(sourcePath);
        if (!source.isNull()) {
            scaled = source.convertToFormat(QImage::Format_ARGB32)
                         .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
    }
    if (scaled.isNull()) {
        std::fprintf(stderr, "veltrano_icon_scaler: cannot read %s or size %s\n", argv[1], argv[2]);
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!scaled.save(output, "PNG")) {
        std::fprintf(stderr, "veltrano_icon_scaler: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
