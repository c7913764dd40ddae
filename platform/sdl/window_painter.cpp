#include "platform/sdl/window_painter.hpp"

namespace pelmora::desktop {

template <class op>
void window_painter::measure(const std::vector<op>& ops, std::vector<pixel_rect>& bounds) {
    bounds.clear();
    bounds.reserve(ops.size());
    for (const op& one : ops) bounds.push_back(drawing_.bounds(one));
}

// The pixels of the ops gone from before and of those new in after; bounds,
// the pixels of each op of before, becomes those of after. Kept ops cover
// what they covered, at the same fit.
template <class op>
pixel_rect window_painter::changed_area(const std::vector<op>& before,
                                        const std::vector<op>& after,
                                        std::vector<pixel_rect>& bounds) {
    const op_changes changes = changed_ops(before, after);
    pixel_rect area;
    for (std::size_t i : changes.gone) area = area.united(bounds[i]);
    std::vector<pixel_rect> now(after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (changes.kept[i]) {
            now[i] = bounds[*changes.kept[i]];
        } else {
            now[i] = drawing_.bounds(after[i]);
            area = area.united(now[i]);
        }
    }
    bounds = std::move(now);
    return area;
}

window_painter::outcome window_painter::paint(const screen_picture& picture, int output_width,
                                              int output_height) {
    const bool refitted = drawing_.fit(output_width, output_height);
    outcome out;
    if (known_ && !refitted) {
        if (picture.frame == shown_.frame && picture.overlays == shown_.overlays) return out;
        if (keeps_pixels_) {
            const pixel_rect area =
                changed_area(shown_.frame, picture.frame, frame_bounds_)
                    .united(changed_area(shown_.overlays, picture.overlays, overlay_bounds_))
                    .within(output_width, output_height);
            // Changed ops that cover no pixel change nothing on the screen.
            if (!area.empty()) {
                drawing_.begin_area(area);
                drawing_.draw(picture.frame);
                drawing_.draw(picture.overlays);
                drawing_.end_frame();
            }
            shown_ = picture;
            ++paints_;
            return {true, area, false};
        }
    }
    drawing_.begin_frame(output_width, output_height);
    drawing_.draw(picture.frame);
    drawing_.draw(picture.overlays);
    drawing_.end_frame();
    if (keeps_pixels_) {
        measure(picture.frame, frame_bounds_);
        measure(picture.overlays, overlay_bounds_);
    }
    shown_ = picture;
    known_ = true;
    ++paints_;
    return {true, {0, 0, output_width, output_height}, true};
}

}  // namespace pelmora::desktop
