// Writes the game's icon (packaging/IconArt.cpp) as a PNG at the size the
// build asks for, so the project ships no image it did not draw itself.
//
//   worksite-icon OUT.png SIZE
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>

#include "packaging/IconArt.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: worksite-icon OUT.png SIZE\n");
    return 1;
  }
  const int size = std::atoi(argv[2]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "worksite-icon: size must be 16 to 1024\n");
    return 1;
  }
  const auto rgba = ws::DrawIcon(size);
  if (!stbi_write_png(argv[1], size, size, 4, rgba.data(), size * 4)) {
    std::fprintf(stderr, "worksite-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
