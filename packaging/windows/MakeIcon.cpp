// Build-time tool of the Windows build, run on the build machine: writes
// the application icon, the one the window draws (ui/IconShapes.h), as a
// Windows icon file of 32-bit images, one per size given, for the program's
// and the installer's resources.
//
// Usage: issueview-make-icon <out.ico> <size>...

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ui/IconShapes.h"

namespace {

struct Pixel {
  double r = 0, g = 0, b = 0, a = 0;
};

// Whether point (x, y) of the unit square lies in the shape shrunk by `inset`.
bool Inside(const iv::IconShape& s, double x, double y, double inset) {
  const double left = s.left + inset, top = s.top + inset;
  const double width = s.width - 2 * inset, height = s.height - 2 * inset;
  if (width <= 0 || height <= 0) return false;
  if (s.kind == iv::IconShape::Kind::Rectangle)
    return x >= left && x <= left + width && y >= top && y <= top + height;
  const double dx = (x - (left + width / 2)) / (width / 2);
  const double dy = (y - (top + height / 2)) / (height / 2);
  return dx * dx + dy * dy <= 1;
}

// The icon at `size` pixels, 4 x 4 samples a pixel, rows from the top.
std::vector<Pixel> Render(int size) {
  constexpr int kSamples = 4;
  std::vector<Pixel> pixels(static_cast<std::size_t>(size) * size);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Pixel sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = (px + (sx + 0.5) / kSamples) / size;
          const double y = (py + (sy + 0.5) / kSamples) / size;
          bool painted = false;
          unsigned colour = 0;
          for (const iv::IconShape& s : iv::kIconShapes) {
            const double pen = std::max(s.penWidth, 1.0 / size);
            if (Inside(s, x, y, 0)) {
              painted = true;
              colour = Inside(s, x, y, pen) ? s.fill : s.pen;
            }
          }
          if (!painted) continue;
          sum.r += (colour >> 16) & 0xFF;
          sum.g += (colour >> 8) & 0xFF;
          sum.b += colour & 0xFF;
          sum.a += 255;
        }
      }
      constexpr double kCount = kSamples * kSamples;
      pixels[static_cast<std::size_t>(py) * size + px] = {sum.r / kCount, sum.g / kCount,
                                                          sum.b / kCount, sum.a / kCount};
    }
  }
  return pixels;
}

void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// One image of the icon file: a BITMAPINFOHEADER of twice the height, the
// straight (not premultiplied) BGRA rows from the bottom, then the AND mask (all
// zeros: the alpha channel decides).
std::string Image(int size) {
  const std::vector<Pixel> pixels = Render(size);
  std::string out;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(size));
  Put32(out, static_cast<std::uint32_t>(2 * size));
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int row = size - 1; row >= 0; --row) {
    for (int column = 0; column < size; ++column) {
      const Pixel& p = pixels[static_cast<std::size_t>(row) * size + column];
      const double a = p.a > 0 ? p.a / 255 : 1;
      for (double v : {p.b / a, p.g / a, p.r / a, p.a})
        out += static_cast<char>(static_cast<unsigned char>(std::lround(std::min(v, 255.0))));
    }
  }
  const int maskRow = ((size + 31) / 32) * 4;
  out.append(static_cast<std::size_t>(maskRow) * size, '\0');
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <out.ico> <size>...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> images;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 256) {
      std::fprintf(stderr, "%s: size %s is not 1 to 256\n", argv[0], argv[i]);
      return 2;
    }
    sizes.push_back(size);
    images.push_back(Image(size));
  }
  std::string out;
  Put16(out, 0);
  Put16(out, 1);  // an icon
  Put16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    out += static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]);
    out += static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]);
    out += '\0';  // no palette
    out += '\0';
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<std::uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const std::string& image : images) out += image;
  std::ofstream file(argv[1], std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
