/*
 * Draws the app's draw lists and the overlay scenes through SDL, mapping design units to output
 * pixels with a letterbox. Fitting the output picks the scale, and a new scale drops the cached
 * textures and reopens the fonts. A frame begins by setting the clip and repainting the
 * background, then takes its ops in order, and ends by lifting the clip and dropping text lines
 * long unused. Ops end in a few small paint calls that, while measuring, widen a rectangle instead
 * of painting, so bounds come from the drawing code itself.
 */
#include "platform/sdl/renderer.hpp"

#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "frame/button_labels.hpp"

namespace pelmora::desktop {

namespace {

// The DejaVu Sans file of a role's face.
const char* font_file(const font_face& face) {
    if (face.condensed) return face.bold ? "DejaVuSansCondensed-Bold.ttf" : "DejaVuSansCondensed.ttf";
    return face.bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}

// In design units, kept free on each side when a line too wide for the screen is narrowed.
constexpr double screen_margin = 8;
// A cached line no frame has drawn for this many frames is dropped.
constexpr long unused_line_frames = 300;

// Gives a line's ink as one number for the cache key: opaque red becomes 0xFF0000FF. The widening
// comes before the shift because 255 shifted by 24 does not fit a signed int.
std::uint32_t packed(colour c) {
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) |
           (std::uint32_t{c.b} << 8) | c.a;
}

colour text_colour_of(theme t, text_colour c) {
    return tone_colour(t, c == text_colour::white ? tone::text_white : tone::text);
}

// An empty file counts as read, with empty contents; svg_size then turns it down. When the file
// cannot be opened, contents is left as it was.
bool read_file(const std::filesystem::path& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    return static_cast<bool>(in) || in.eof();
}

// The size of an SVG in design units: its viewBox, else its width and height.
bool svg_size(const std::string& svg, double& width, double& height) {
    // On false the two sizes may hold leftovers of a partial parse, so callers may use them only
    // on true.
    const std::size_t view_box = svg.find("viewBox=\"");
    if (view_box != std::string::npos) {
        double x = 0, y = 0;
        // The 9 skips past the attribute's name and opening quote. "0 0 120 80" and "0,0,120,80"
        // both give 120 by 80; x and y are read only to get past them.
        if (std::sscanf(svg.c_str() + view_box + 9, "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &x, &y,
                        &width, &height) == 4 &&
            width > 0 && height > 0)
            return true;
    }
    const std::size_t w = svg.find("width=\"");
    const std::size_t h = svg.find("height=\"");
    // Reading stops at the end of the number, so "24px" counts as 24.
    return w != std::string::npos && h != std::string::npos &&
           std::sscanf(svg.c_str() + w + 7, "%lf", &width) == 1 &&
           std::sscanf(svg.c_str() + h + 8, "%lf", &height) == 1 && width > 0 && height > 0;
}

}  // namespace

// When the font engine fails, the constructor returns before fit, so no font is opened; the cause
// stays in error_ with ok_ false.
renderer::renderer(SDL_Renderer* target, std::filesystem::path assets, double strip_units)
    : target_(target), assets_(std::move(assets)) {
    if (TTF_Init() != 0) {
        ok_ = false;
        error_ = std::string("cannot start the font engine: ") + TTF_GetError();
        return;
    }
    int width = 0, height = 0;
    // Without a usable output size the design size stands in, so fit still gets positive numbers.
    // begin_frame later fits to the size it is given.
    if (SDL_GetRendererOutputSize(target_, &width, &height) != 0 || width <= 0 || height <= 0) {
        width = static_cast<int>(design_width);
        height = static_cast<int>(design_height);
    }
    fit(width, height, strip_units);
}

// Only pictures are dropped, because their cache key holds the id and frame but not the theme
// whose folder the art came from. Text lines have their ink in the key, so those of the old theme
// cannot be mistaken for new ones and simply age out.
void renderer::show_theme(theme t) {
    if (t == theme_) return;
    for (auto& [key, entry] : images_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    images_.clear();
    theme_ = t;
}

// Textures belong to the renderer that made them, so this must run while the old one still exists:
// SDL frees a renderer's textures along with it. The fonts do not depend on the renderer and stay
// open.
void renderer::retarget(SDL_Renderer* target) {
    drop_caches();
    target_ = target;
}

// The order matters: fonts have to be closed before the font engine shuts down, and the SDL
// renderer must still be alive for its textures to be destroyed.
renderer::~renderer() {
    drop_caches();
    close_fonts();
    TTF_Quit();
}

// Opens each role at its design size times the scale: a size of 20 at scale 1.5 opens at 30. A
// font that fails leaves its slot null and the loop goes on with the others, so error_ tells of
// the last failure.
void renderer::open_fonts(double scale) {
    close_fonts();
    // Set even if a font then fails to open, so fit does not try again every frame at the same
    // scale.
    font_scale_ = scale;
    const std::vector<std::filesystem::path> font_folders = system_font_folders();
    for (std::size_t role = 0; role < font_faces.size(); ++role) {
        const int size = std::max(1, static_cast<int>(std::lround(font_faces[role].size * scale)));
        const std::string file =
            find_font_file(font_file(font_faces[role]), font_folders, assets_).string();
        fonts_[role] = TTF_OpenFont(file.c_str(), size);
        if (!fonts_[role]) {
            ok_ = false;
            error_ = "cannot open the font " + file + ": " + TTF_GetError();
        }
    }
}

// Clearing each slot lets this run again on fonts already closed and lets the text methods test
// for a missing one.
void renderer::close_fonts() {
    for (TTF_Font*& font : fonts_) {
        if (font) TTF_CloseFont(font);
        font = nullptr;
    }
}

// The caches hold raw textures that they own, so each is destroyed before its entry goes. Pointers
// and references handed out by line and image_for end here.
void renderer::drop_caches() {
    for (auto& [key, entry] : lines_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    lines_.clear();
    for (auto& [key, entry] : images_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    images_.clear();
}

// True when the size, the strip or the scale differs from the last call, which means pixels
// painted earlier no longer fit the layout.
bool renderer::fit(int output_width, int output_height, double strip_units) {
    // Compared before the fields below are overwritten with the new values.
    const bool same_pixels = output_width == output_width_ && output_height == output_height_ &&
                             strip_units == strip_units_;
    output_width_ = output_width;
    output_height_ = output_height;
    strip_units_ = strip_units;
    box_ = letterbox::fit(output_width, output_height, strip_units);
    // Text and images are rasterized for the pixels they land on, so a new
    // scale (a resized window, another display) renders them afresh.
    const bool rescaled = std::abs(box_.scale - font_scale_) > 1e-6;
    // A resize that only widens the bars keeps the scale, and with it the fonts and textures.
    if (rescaled) {
        drop_caches();
        open_fonts(box_.scale);
    }
    return !same_pixels || rescaled;
}

// The frame number moves on first, since lines drawn from here on are stamped with it. The clip is
// lifted before the backdrop, or an area set earlier would keep the rest of the output from being
// repainted.
void renderer::begin_frame(int output_width, int output_height, double strip_units) {
    ++frame_;
    fit(output_width, output_height, strip_units);
    SDL_RenderSetClipRect(target_, nullptr);
    fill_backdrop();
}

// Repaints one part of the output with the letterbox of the last fit. Callers can draw the full
// lists, as SDL cuts off whatever falls outside the clip. It counts as a frame for the age of
// cached lines.
void renderer::begin_area(const pixel_rect& area) {
    ++frame_;
    const SDL_Rect clip{area.x, area.y, area.w, area.h};
    SDL_RenderSetClipRect(target_, &clip);
    fill_backdrop();
}

// Every pixel of the output is set: the design space's background and the
// bars beside it (the app bar's strip among them), so nothing of an earlier
// frame shows through.
void renderer::fill_backdrop() {
    // Rounded just as draw_box rounds the background below, so the bars and the background meet
    // without a gap or an overlap.
    const int x0 = static_cast<int>(std::lround(box_.to_pixels_x(0)));
    const int y0 = static_cast<int>(std::lround(box_.to_pixels_y(0)));
    const int x1 = static_cast<int>(std::lround(box_.to_pixels_x(design_width)));
    const int y1 = static_cast<int>(std::lround(box_.to_pixels_y(design_height)));
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    const colour bars = tone_colour(theme_, tone::bars);
    SDL_SetRenderDrawColor(target_, bars.r, bars.g, bars.b, 255);
    // The top and bottom bars span the full width and the side bars fit between them. With output
    // 1000 by 800 and the design space from (100, 40) to (900, 800), the top bar is 1000 by 40,
    // each side bar 100 by 760, and the empty bottom bar is skipped.
    for (const SDL_Rect& bar : {SDL_Rect{0, 0, output_width_, y0},
                                SDL_Rect{0, y1, output_width_, output_height_ - y1},
                                SDL_Rect{0, y0, x0, y1 - y0},
                                SDL_Rect{x1, y0, output_width_ - x1, y1 - y0}})
        if (bar.w > 0 && bar.h > 0) fill(bar);
    draw_box({0, 0, design_width, design_height, tone_colour(theme_, tone::ground),
              colour{0, 0, 0, 0}});
}

// Lines are aged here but pictures are not; those stay until the theme, scale or target changes.
void renderer::end_frame() {
    SDL_RenderSetClipRect(target_, nullptr);
    for (auto it = lines_.begin(); it != lines_.end();) {
        // A line last drawn in frame 100 survives frame 400 and goes at the end of frame 401.
        if (frame_ - it->second.last_used > unused_line_frames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

// Ops are painted in list order, so a later one covers an earlier one.
void renderer::draw(const draw_list& ops) {
    for (const draw_op& op : ops) draw_one(op);
}

void renderer::draw(const scene& ops) {
    for (const scene_op& op : ops) draw_one(op);
}

// Works in design units, unlike bounds, which gives output pixels. Only pictures and texts have a
// size here; other ops give all zeros. A long text counts at its full width, without the narrowing
// draw_text applies.
void renderer::drawn_bounds(const draw_op& op, double& x, double& y, double& w, double& h) {
    if (const auto* picture = std::get_if<image_op>(&op)) {
        const int frames = std::max(1, image_frames(picture->id));
        // The double remainder brings a negative frame into range as well: with 4 frames, -1
        // becomes 3 and 5 becomes 1. Asking for the size can load the picture into the cache.
        const image_texture& art =
            image_for(picture->id, ((picture->frame % frames) + frames) % frames);
        x = picture->x - art.width / 2;
        y = picture->y - art.height / 2;
        w = art.width;
        h = art.height;
        return;
    }
    const auto* line = std::get_if<text_op>(&op);
    if (!line) {
        x = y = w = h = 0;
        return;
    }
    const text_op& text = *line;
    const int font = text.font >= 0 && text.font < font_role_count ? text.font : font_body;
    w = 0;
    h = 0;
    // The width is that of the widest line, the height the sum of them all.
    for (std::string_view one : split_lines(text.text)) {
        w = std::max(w, line_width(font, one));
        h += line_height(font);
    }
    x = text.align == text_align::center ? text.x - w / 2 : text.x;
    y = text.y;
}

// Swaps the letterbox for the strip's own while the ops are drawn. It has to be put back, since
// later drawing and measuring place things by box_.
void renderer::draw_strip(const scene& ops) {
    const letterbox game = box_;
    box_ = game.strip_space();
    draw(ops);
    box_ = game;
}

// Text and shapes name palette colours that are resolved against the current theme here. The last
// branch takes whatever is left to be a line, so a new kind of op needs its own branch, or
// std::get throws.
void renderer::draw_one(const draw_op& op) {
    if (const auto* text = std::get_if<text_op>(&op))
        draw_text(text->font, text->align, text_colour_of(theme_, text->colour), text->x, text->y,
                  text->text);
    else if (const auto* image = std::get_if<image_op>(&op))
        draw_image(*image);
    else if (const auto* rect = std::get_if<rect_op>(&op))
        draw_rect(*rect);
    else
        draw_line(std::get<line_op>(op));
}

// Boxes and labels carry finished colours, chosen when the scene was built, so a theme change
// needs a new scene. Pictures still follow the renderer's own theme.
void renderer::draw_one(const scene_op& op) {
    if (const auto* box = std::get_if<box_op>(&op))
        draw_box(*box);
    else if (const auto* label = std::get_if<label_op>(&op))
        draw_text(label->font, label->align, label->ink, label->x, label->y, label->text);
    else
        draw_image(std::get<image_op>(op));
}

// The ops are measured by drawing them with every pixel operation turned into
// widening the bounds, so the bounds cannot drift from what drawing does.
template <class op>
pixel_rect renderer::measure(const op& one) {
    // While the flag is set, copy, fill, outline and geometry only collect. Text and pictures are
    // still rendered into the caches, because their sizes are needed. The flag must be cleared
    // afterwards, or the next frame would paint nothing.
    measuring_ = true;
    measured_ = {};
    draw_one(one);
    measuring_ = false;
    return measured_;
}

pixel_rect renderer::bounds(const draw_op& op) { return measure(op); }
pixel_rect renderer::bounds(const scene_op& op) { return measure(op); }

// Measures under the same swapped letterbox as draw_strip, so the result is where the op really
// lands on the output.
pixel_rect renderer::strip_bounds(const scene_op& op) {
    const letterbox game = box_;
    box_ = game.strip_space();
    const pixel_rect measured = measure(op);
    box_ = game;
    return measured;
}

// Drawing code has to paint through this and the three methods below; a direct SDL call would
// paint during measuring and be absent from the bounds.
void renderer::copy(SDL_Texture* texture, const SDL_Rect& where) {
    if (measuring_) measured_ = measured_.united({where.x, where.y, where.w, where.h});
    else SDL_RenderCopy(target_, texture, nullptr, &where);
}

void renderer::fill(const SDL_Rect& where) {
    if (measuring_) measured_ = measured_.united({where.x, where.y, where.w, where.h});
    else SDL_RenderFillRect(target_, &where);
}

void renderer::outline(const SDL_Rect& where) {
    if (measuring_) measured_ = measured_.united({where.x, where.y, where.w, where.h});
    else SDL_RenderDrawRect(target_, &where);
}

void renderer::geometry(const SDL_Vertex* corners, int count, const int* indices, int index_count) {
    if (!measuring_) {
        SDL_RenderGeometry(target_, nullptr, corners, count, indices, index_count);
        return;
    }
    // The pixels a triangle touches lie within its corners' bounds, widened
    // to whole pixels.
    for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(std::floor(corners[i].position.x));
        const int y = static_cast<int>(std::floor(corners[i].position.y));
        // Takes the corner's pixel and one more on each side: a corner at x 10.4 covers pixels 9
        // to 11. Uniting these blocks covers everything between the corners too.
        measured_ = measured_.united({x - 1, y - 1, 3, 3});
    }
}

// The font measures in pixels, and dividing by the scale it was opened at gives design units: 90
// pixels at scale 1.5 are 60. Empty text, an unknown role or a missing font gives 0.
double renderer::line_width(int font, std::string_view text) {
    if (font < 0 || font >= font_role_count || !fonts_[font] || text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(fonts_[font], std::string(text).c_str(), &w, &h) != 0) return 0;
    return w / font_scale_;
}

double renderer::line_height(int font) {
    if (font < 0 || font >= font_role_count || !fonts_[font]) return 0;
    return TTF_FontLineSkip(fonts_[font]) / font_scale_;
}

// An estimate: the key's text plus four bytes for each texture pixel. The widening to size_t keeps
// the product from overflowing an int.
std::size_t renderer::cached_line_bytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, entry] : lines_)
        bytes += std::get<2>(key).size() + std::size_t(entry.width) * std::size_t(entry.height) * 4;
    return bytes;
}

// The caller must have checked that the font is open. Returns null for a line that could not be
// made; otherwise the pointer holds until the entry is aged out or the caches are dropped.
const renderer::line_texture* renderer::line(int font, colour ink, std::string_view text) {
    line_key key{font, packed(ink), std::string(text)};
    auto found = lines_.find(key);
    if (found == lines_.end()) {
        // A line the font engine or the renderer cannot make (no glyph with
        // a width, too wide a texture) is kept without a texture, so it is
        // not tried again every frame.
        line_texture made;
        // Reads the key's own string, which ends in a null as SDL_ttf needs, and so must come
        // before the key is moved into the cache.
        SDL_Surface* surface = TTF_RenderUTF8_Blended(fonts_[font], std::get<2>(key).c_str(),
                                                      SDL_Color{ink.r, ink.g, ink.b, ink.a});
        // Counts attempts, including failed ones; a line found in the cache adds nothing.
        ++lines_rendered_;
        if (surface) {
            made.texture = SDL_CreateTextureFromSurface(target_, surface);
            if (made.texture) {
                SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
                made.width = surface->w;
                made.height = surface->h;
            }
            SDL_FreeSurface(surface);
        }
        found = lines_.emplace(std::move(key), made).first;
    }
    // Failed lines are stamped as well, so they too stay while in use and are dropped later.
    found->second.last_used = frame_;
    return found->second.texture ? &found->second : nullptr;
}

void renderer::draw_text(int font, text_align align, colour ink, double x, double y,
                         std::string_view text) {
    // An unknown role or a font that did not open falls back to the body font; if that is missing
    // too, nothing is drawn.
    if (font < 0 || font >= font_role_count || !fonts_[font]) font = font_body;
    if (!fonts_[font]) return;
    const int skip = TTF_FontLineSkip(fonts_[font]);
    double top = box_.to_pixels_y(y);
    // Only the lines that land on the screen are drawn, each cut to what the
    // screen's width can show.
    const double screen_top = box_.to_pixels_y(0);
    const double screen_bottom = box_.to_pixels_y(design_height);
    for (std::string_view rest = text; top < screen_bottom; top += skip) {
        const std::size_t end = rest.find(line_break);
        const std::string_view one = drawn_part(rest.substr(0, end));
        if (!one.empty() && top + skip > screen_top) {
            if (const line_texture* drawn = line(font, ink, one)) {
                // A line wider than the screen (a long title) is narrowed to fit it.
                double w = drawn->width, h = drawn->height;
                const double widest = (design_width - 2 * screen_margin) * box_.scale;
                if (w > widest) {
                    // The height shrinks by the same ratio, and must do so before w is
                    // overwritten: at most 900 wide, a line of 1200 by 40 becomes 900 by 30.
                    h *= widest / w;
                    w = widest;
                }
                double left = box_.to_pixels_x(x);
                // Done after the narrowing, so that a shortened line is still centred on x.
                if (align == text_align::center) left -= w / 2.0;
                const SDL_Rect where{static_cast<int>(std::lround(left)),
                                     static_cast<int>(std::lround(top)),
                                     static_cast<int>(std::lround(w)),
                                     static_cast<int>(std::lround(h))};
                copy(drawn->texture, where);
            }
        }
        // Has to come before the prefix is removed: adding to npos would wrap round to a small
        // number and the text would never end.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + line_break.size());
    }
}

// A picture that cannot be loaded is cached too, with no texture and the placeholder's size, so
// the disk is not read again every frame.
const renderer::image_texture& renderer::image_for(image id, int frame) {
    const auto key = std::pair{static_cast<int>(id), frame};
    if (auto found = images_.find(key); found != images_.end()) return found->second;

    image_texture made{nullptr, placeholder_width, placeholder_height};
    std::string name(image_name(id));
    // A picture with several frames has one file for each, numbered from _0; one with a single
    // frame uses the bare name.
    if (image_frames(id) > 1) name += "_" + std::to_string(frame);
    std::string svg;
    double width = 0, height = 0;
    if (read_file(assets_ / art_folder(theme_) / (name + ".svg"), svg) &&
        svg_size(svg, width, height)) {
        // Reads straight from svg's memory without a copy, so the string must outlive it. The
        // loader does not close the source, hence the close below.
        SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        const int pixels_wide = std::max(1, static_cast<int>(std::lround(width * box_.scale)));
        // The height of 0 lets SDL_image derive it from the picture's proportions: art 120 wide at
        // scale 1.5 is rendered 180 pixels wide.
        if (SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, pixels_wide, 0)) {
            made.texture = SDL_CreateTextureFromSurface(target_, surface);
            SDL_FreeSurface(surface);
        }
        SDL_RWclose(source);
        // The size from the file is taken over only with a texture in hand; until then the entry
        // keeps the placeholder's size.
        if (made.texture) {
            made.width = width;
            made.height = height;
        }
    }
    return images_.emplace(key, made).first->second;
}

void renderer::draw_image(const image_op& op) {
    const int frames = std::max(1, image_frames(op.id));
    const int frame = ((op.frame % frames) + frames) % frames;
    const image_texture& art = image_for(op.id, frame);
    // The op gives the picture's centre, so half the size is taken off to reach its corner.
    const double left = op.x - art.width / 2;
    const double top = op.y - art.height / 2;
    if (art.texture) {
        const SDL_Rect where{static_cast<int>(std::lround(box_.to_pixels_x(left))),
                             static_cast<int>(std::lround(box_.to_pixels_y(top))),
                             static_cast<int>(std::lround(art.width * box_.scale)),
                             static_cast<int>(std::lround(art.height * box_.scale))};
        copy(art.texture, where);
    } else {
        draw_box({left, top, art.width, art.height, tone_colour(theme_, tone::placeholder_fill),
                  tone_colour(theme_, tone::placeholder_edge)});
    }
    // The label where the draw list puts it: over the art, or in the middle
    // of the placeholder; a picture's placeholder shows the picture's name.
    const image_entry& info = image_info(op.id);
    const std::optional<button_label> label = button_label_of(op);
    std::string_view text = info.name;
    int font = placeholder_font_of(info.name);
    double x = op.x, y = op.y;
    if (label) {
        text = label->text;
        font = art.texture ? label->font : label->placeholder_font;
        if (art.texture) {
            x = label->x;
            y = label->y;
        }
    } else if (art.texture) {
        return;
    }
    // For a picture with several frames, frame 0 is the selected look, and its label takes another
    // tone. A placeholder looks the same in either state, so it keeps the plain tone.
    const bool selected = info.frames > 1 && frame == 0 && art.texture;
    draw_text(font, text_align::center,
              tone_colour(theme_, selected ? tone::selected_label : tone::label), x,
              y - line_height(font) / 2, text);
}

// The sides from 10.2 to 10.6 become 10 to 11. The forced minimum matters for a zero width on a
// whole pixel, where both roundings give the same number. Top and bottom round to the nearest
// pixel, so stacked bars share an edge.
void renderer::draw_rect(const rect_op& op) {
    const rgb c = palette_in(theme_, op.colour);
    // Each edge rounds down on the left and up on the right, so a bar
    // narrower than a pixel still shows as one.
    const int x0 = static_cast<int>(std::floor(box_.to_pixels_x(op.x)));
    const int y0 = static_cast<int>(std::lround(box_.to_pixels_y(op.y)));
    const int x1 = std::max(x0 + 1, static_cast<int>(std::ceil(box_.to_pixels_x(op.x + op.w))));
    const int y1 = std::max(y0 + 1, static_cast<int>(std::lround(box_.to_pixels_y(op.y + op.h))));
    const SDL_Rect where{x0, y0, x1 - x0, y1 - y0};
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, c.r, c.g, c.b, 255);
    fill(where);
}

// Draws the line as a filled quad at least one pixel thick. A level line from (10, 20) to (30,
// 20), 4 pixels wide, has a half of 2 and so fills x 8 to 32 and y 18 to 22. When both points
// coincide the direction is taken as level, which avoids dividing by zero and leaves a square dot.
void renderer::draw_line(const line_op& op) {
    const rgb c = palette_in(theme_, op.colour);
    const double x1 = box_.to_pixels_x(op.x1), y1 = box_.to_pixels_y(op.y1);
    const double x2 = box_.to_pixels_x(op.x2), y2 = box_.to_pixels_y(op.y2);
    const double half = std::max(op.width * box_.scale, 1.0) / 2;
    const double length = std::hypot(x2 - x1, y2 - y1);
    // Square ends: the quad reaches half the width past each point.
    const double ux = length > 0 ? (x2 - x1) / length : 1, uy = length > 0 ? (y2 - y1) / length : 0;
    const double nx = -uy * half, ny = ux * half;
    const double ex = ux * half, ey = uy * half;
    const SDL_Color colour{c.r, c.g, c.b, 255};
    const auto at = [&](double x, double y) {
        return SDL_Vertex{{static_cast<float>(x), static_cast<float>(y)}, colour, {0, 0}};
    };
    const SDL_Vertex corners[] = {at(x1 - ex + nx, y1 - ey + ny), at(x2 + ex + nx, y2 + ey + ny),
                                  at(x2 + ex - nx, y2 + ey - ny), at(x1 - ex - nx, y1 - ey - ny)};
    // Two triangles that share the diagonal from corner 0 to corner 2; the corners must stay in
    // order around the quad.
    static constexpr int triangles[] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    geometry(corners, 4, triangles, 6);
}

// Rounds the edges, not the size, so boxes that touch in design units touch in pixels: one from
// 10.4 to 20.6 covers 10 to 21, and the next one starts at 21.
void renderer::draw_box(const box_op& op) {
    const int x0 = static_cast<int>(std::lround(box_.to_pixels_x(op.x)));
    const int y0 = static_cast<int>(std::lround(box_.to_pixels_y(op.y)));
    const int x1 = static_cast<int>(std::lround(box_.to_pixels_x(op.x + op.w)));
    const int y1 = static_cast<int>(std::lround(box_.to_pixels_y(op.y + op.h)));
    const SDL_Rect where{x0, y0, x1 - x0, y1 - y0};
    // A fully transparent fill or outline is skipped, also when measuring, so a box with neither
    // has empty bounds. Blending is turned on only for a fill that is partly transparent.
    if (op.fill.a > 0) {
        SDL_SetRenderDrawBlendMode(target_,
                                   op.fill.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target_, op.fill.r, op.fill.g, op.fill.b, op.fill.a);
        fill(where);
    }
    if (op.outline.a > 0) {
        SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target_, op.outline.r, op.outline.g, op.outline.b, op.outline.a);
        // The edge is 2 design units thick and never less than a pixel: at scale 1.5 it is 3
        // rings.
        const int thick = std::max(1, static_cast<int>(std::lround(2 * box_.scale)));
        for (int i = 0; i < thick; ++i) {
            // Each ring lies one pixel further in, so a box 100 wide gets rings of 100, 98 and 96.
            // The edge grows inwards and leaves the box's outer size as it is.
            const SDL_Rect ring{x0 + i, y0 + i, where.w - 2 * i, where.h - 2 * i};
            outline(ring);
        }
    }
}

}  // namespace pelmora::desktop
