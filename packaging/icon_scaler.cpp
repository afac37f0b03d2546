// Writes one size of the viewer's icon as a PNG, scaled with nearest neighbour so every size
// keeps the hard edges and the colours of the one source image.
//   veltrano_icon_scaler SOURCE SIZE OUTPUT.png
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: veltrano_icon_scaler SOURCE SIZE OUTPUT.png\n", stderr);
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    bool sizeOk = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&sizeOk);
    if (source.isNull() || !sizeOk || size <= 0) {
        std::fprintf(stderr, "veltrano_icon_scaler: cannot read %s or size %s\n", argv[1], argv[2]);
        return 1;
    }
    const QImage scaled = source.convertToFormat(QImage::Format_ARGB32)
                              .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QString output = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!scaled.save(output, "PNG")) {
        std::fprintf(stderr, "veltrano_icon_scaler: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
