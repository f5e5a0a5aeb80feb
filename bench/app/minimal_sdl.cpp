// kv_minimal_sdl: the least a program can do to show a window with one line of text on this
// machine's stack (SDL2 for the window, Pango and cairo for the text), as the baseline of the
// start-up benchmark. It reports its first frame as the library's programs do
// (KV_FIRST_FRAME_FD), then waits to be closed. Its window surface is set up as the library's
// back end sets it up (no framebuffer acceleration: the surface is plain memory), so the two
// programs differ by what the library does, not by how their pixels reach the screen.
#include <SDL2/SDL.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <cstdlib>

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 778, 527, 0);
  if (!window) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->format->BytesPerPixel != 4) return 1;
  SDL_LockSurface(surface);
  cairo_surface_t* target = cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface->pixels),
                                                                CAIRO_FORMAT_RGB24, surface->w, surface->h, surface->pitch);
  cairo_t* cr = cairo_create(target);
  cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
  cairo_paint(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 8");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "Kalvora - Demo", -1);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 10, 10);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(target);
  SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window);
  if (const char* fd = getenv("KV_FIRST_FRAME_FD")) {
    const char byte = 1;
    const int n = atoi(fd);
    if (write(n, &byte, 1) < 0) return 1;
    close(n);
  }
  SDL_Event e;
  while (SDL_WaitEvent(&e))
    if (e.type == SDL_QUIT) break;
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
