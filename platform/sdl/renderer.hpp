#pragma once

// Desktop renderer: draws a frame's draw list, then the desktop's own scene
// (overlays, house advert), into the 640 × 1136 design space, letterboxed
// into any output size.
//
// Implements: the font roles (frame/fonts.hpp) from DejaVu Sans, opened once
//   at the output scale; CR LF lines, centred or left-aligned; rendered lines
//   cached as textures (font, colour, text) and dropped once unused for a
//   while, a line that cannot be drawn cached as such; only the lines that
//   land on the screen drawn, each cut to what fits across it; SVG images
//   from the assets folder rasterized at the output scale, placed by their
//   centre, with each button's label in the font and at the place the core
//   lays out for it (frame/button_labels.hpp); a labelled placeholder box
//   for a missing or unreadable image file; filled rectangles and lines of
//   any width in the app's palette; where an op draws, for the focus ring;
//   the pixels each op covers, and drawing limited to one area of the output.
// Lacks: images other than SVG; right-aligned text; colour emoji.

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "frame/canvas.hpp"
#include "frame/images.hpp"
#include "platform/sdl/data_folders.hpp"
#include "platform/sdl/scene.hpp"

namespace pelmora::desktop {

class renderer final : public text_measure {
public:
    // Draws through target, which the caller owns and keeps alive. The fonts
    // open at the scale of the target's output as it is now, below a strip of
    // strip_units design units.
    renderer(SDL_Renderer* target, std::filesystem::path assets, double strip_units = 0);
    ~renderer() override;
    renderer(const renderer&) = delete;
    renderer& operator=(const renderer&) = delete;

    // False when a font could not be opened; error() says which.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Paints in this theme from now on: its colours and its art. The art of
    // another theme is dropped.
    void show_theme(theme t);
    theme shown_theme() const { return theme_; }

    // Draws through another target from now on. Every texture made through
    // the old one is destroyed first, while the old target still lives.
    void retarget(SDL_Renderer* target);

    // Fits the design space into an output of these pixels, below a strip of
    // strip_units design units (the window's app bar); true when the pixels,
    // the strip or their scale differ from the last fit.
    bool fit(int output_width, int output_height, double strip_units = 0);
    // Clears an output of these pixels and fits the design space into it.
    void begin_frame(int output_width, int output_height, double strip_units = 0);
    // Clears only this area of the output as last fitted; drawing stays
    // inside it until end_frame.
    void begin_area(const pixel_rect& area);
    void draw(const draw_list& ops);
    void draw(const scene& ops);
    // Draws in the strip's space (letterbox::strip_space).
    void draw_strip(const scene& ops);
    // Drops cached lines that no frame has drawn for a while.
    void end_frame();

    // The output pixels that drawing an op touches, at the last fit; an op
    // of the strip in the strip's space.
    pixel_rect bounds(const draw_op& op);
    pixel_rect bounds(const scene_op& op);
    pixel_rect strip_bounds(const scene_op& op);

    const letterbox& box() const { return box_; }
    // Where an op of the draw list draws, in design units: an image's art
    // (or its placeholder), the lines of a text.
    void drawn_bounds(const draw_op& op, double& x, double& y, double& w, double& h);

    double line_width(int font, std::string_view line) override;
    double line_height(int font) override;

    // How many lines have been rendered by the font engine so far.
    long lines_rendered() const { return lines_rendered_; }
    std::size_t cached_lines() const { return lines_.size(); }
    // What the cached lines hold: their texts and their pixels.
    std::size_t cached_line_bytes() const;

private:
    struct line_texture {
        SDL_Texture* texture = nullptr;  // nullptr: the line cannot be drawn
        int width = 0, height = 0;  // pixels
        long last_used = 0;
    };
    struct image_texture {
        SDL_Texture* texture = nullptr;  // nullptr: the file is missing or unreadable
        double width = 0, height = 0;    // design units
    };
    using line_key = std::tuple<int, std::uint32_t, std::string>;

    void open_fonts(double scale);
    void close_fonts();
    void drop_caches();
    void draw_text(int font, text_align align, colour ink, double x, double y,
                   std::string_view text);
    const line_texture* line(int font, colour ink, std::string_view text);
    const image_texture& image_for(image id, int frame);
    void draw_image(const image_op& op);
    void draw_box(const box_op& op);
    void draw_rect(const rect_op& op);
    void draw_line(const line_op& op);
    void draw_one(const draw_op& op);
    void draw_one(const scene_op& op);
    template <class op>
    pixel_rect measure(const op& one);
    // Every pixel drawn goes through these; while measuring they only widen
    // the measured bounds.
    void copy(SDL_Texture* texture, const SDL_Rect& where);
    void fill(const SDL_Rect& where);
    void outline(const SDL_Rect& where);
    void geometry(const SDL_Vertex* corners, int count, const int* indices, int index_count);
    void fill_backdrop();

    SDL_Renderer* target_;
    std::filesystem::path assets_;
    theme theme_ = theme::light;
    std::array<TTF_Font*, font_role_count> fonts_{};
    double font_scale_ = 0;
    bool ok_ = true;
    std::string error_;
    letterbox box_;
    int output_width_ = 0, output_height_ = 0;
    double strip_units_ = 0;
    bool measuring_ = false;
    pixel_rect measured_;
    std::map<line_key, line_texture> lines_;
    std::map<std::pair<int, int>, image_texture> images_;
    long frame_ = 0;
    long lines_rendered_ = 0;
};

}  // namespace pelmora::desktop
