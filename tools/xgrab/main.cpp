// kv-xgrab FILE: writes what the X server's screen ($DISPLAY) shows to FILE as PNG.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <fstream>

#include "platform/graphics/png.h"
#include "platform/graphics/surface.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv-xgrab FILE.png\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "kv-xgrab: no X display\n");
    return 1;
  }
  // Reads the whole root window of the display's default screen, from its top-left corner.
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "kv-xgrab: the screen could not be read\n");
    XCloseDisplay(display);
    return 1;
  }
  kalvora::TSurface pixels(attributes.width, attributes.height);
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Each channel is isolated by its mask and shifted down by the mask's trailing zero bits;
      // for a red mask of 0xFF0000 the shift is 16. The pixel is then rebuilt with the alpha byte
      // fully opaque.
      const uint32_t r = (p & image->red_mask) >> __builtin_ctzl(image->red_mask);
      const uint32_t g = (p & image->green_mask) >> __builtin_ctzl(image->green_mask);
      const uint32_t b = (p & image->blue_mask) >> __builtin_ctzl(image->blue_mask);
      pixels.Row(y)[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  // The image and the display are released before encoding, because only the copied surface is
  // needed from here on.
  XDestroyImage(image);
  XCloseDisplay(display);
  const std::vector<uint8_t> png = kalvora::EncodePng(pixels, false, true);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A failure to open or to write the file sets the stream's failure state; both are caught by
  // this one check.
  if (!out) {
    std::fprintf(stderr, "kv-xgrab: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
