// Build-time tool: renders the application icon, the one the window draws,
// for the desktop's icon theme: an SVG and a PNG of each size given.
//
// Usage: issueview-render-icon <out.svg> <folder> <size>...
// writes <out.svg> and <folder>/<size>x<size>/apps/issueview.png.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgGenerator>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/qt/AppIcon.h"

namespace {

constexpr int kSvgSize = 256;

bool WriteSvg(const QString& path) {
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(QSize(kSvgSize, kSvgSize));
  svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
  svg.setTitle("issueview");
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  iv::PaintApplicationIcon(painter, kSvgSize);
  return painter.end();
}

bool WritePng(const QString& folder, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    iv::PaintApplicationIcon(painter, size);
  }
  const QString sizeFolder = QString("%1/%2x%2/apps").arg(folder).arg(size);
  return QDir().mkpath(sizeFolder) && image.save(sizeFolder + "/issueview.png", "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: issueview-render-icon <out.svg> <folder> <size>...\n", stderr);
    return 2;
  }
  if (!WriteSvg(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0 || !WritePng(QString::fromLocal8Bit(argv[2]), size)) {
      std::fprintf(stderr, "cannot write the %s pixel icon\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
