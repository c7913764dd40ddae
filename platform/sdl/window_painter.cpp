#include "platform/sdl/window_painter.hpp"

namespace pelmora::desktop {

// The pixels of the ops gone from before and of those new in after; bounds,
// the pixels of each op of before, becomes those of after. Kept ops cover
// what they covered, at the same fit.
template <class op, class measure_op>
pixel_rect window_painter::changed_area(const std::vector<op>& before,
                                        const std::vector<op>& after,
                                        std::vector<pixel_rect>& bounds, measure_op measure) {
    const op_changes changes = changed_ops(before, after);
    pixel_rect area;
    for (std::size_t i : changes.gone) area = area.united(bounds[i]);
    std::vector<pixel_rect> now(after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (changes.kept[i]) {
            now[i] = bounds[*changes.kept[i]];
        } else {
            now[i] = measure(after[i]);
            area = area.united(now[i]);
        }
    }
    bounds = std::move(now);
    return area;
}

// The area grown until every op that touches it lies wholly inside it. An op
// cut by the edge of a drawn area need not come out as it does whole (a
// scaled copy samples its source from where the cut falls), so none is cut.
pixel_rect window_painter::whole_ops_in(pixel_rect area) const {
    for (bool grown = true; grown && !area.empty();) {
        grown = false;
        for (const auto* bounds : {&frame_bounds_, &overlay_bounds_, &strip_bounds_})
            for (const pixel_rect& op : *bounds)
                if (area.overlaps(op) && !area.holds(op)) {
                    area = area.united(op);
                    grown = true;
                }
    }
    return area;
}

void window_painter::draw(const screen_picture& picture) {
    drawing_.draw(picture.frame);
    drawing_.draw(picture.overlays);
    drawing_.draw_strip(picture.strip);
    drawing_.end_frame();
}

window_painter::outcome window_painter::paint(const screen_picture& picture, int output_width,
                                              int output_height, double strip_units) {
    const bool refitted = drawing_.fit(output_width, output_height, strip_units);
    const auto op_bounds = [this](const auto& op) { return drawing_.bounds(op); };
    const auto strip_op_bounds = [this](const scene_op& op) { return drawing_.strip_bounds(op); };
    if (known_ && !refitted) {
        if (picture.frame == shown_.frame && picture.overlays == shown_.overlays &&
            picture.strip == shown_.strip)
            return {};
        if (keeps_pixels_) {
            const pixel_rect area = whole_ops_in(
                changed_area(shown_.frame, picture.frame, frame_bounds_, op_bounds)
                    .united(changed_area(shown_.overlays, picture.overlays, overlay_bounds_,
                                         op_bounds))
                    .united(changed_area(shown_.strip, picture.strip, strip_bounds_,
                                         strip_op_bounds)))
                                        .within(output_width, output_height);
            // Changed ops that cover no pixel change nothing on the screen.
            if (!area.empty()) {
                drawing_.begin_area(area);
                draw(picture);
            }
            shown_ = picture;
            ++paints_;
            return {true, area, false};
        }
    }
    drawing_.begin_frame(output_width, output_height, strip_units);
    draw(picture);
    if (keeps_pixels_) {
        const auto measure_all = [](const auto& ops, std::vector<pixel_rect>& bounds,
                                    const auto& measure) {
            bounds.clear();
            for (const auto& op : ops) bounds.push_back(measure(op));
        };
        measure_all(picture.frame, frame_bounds_, op_bounds);
        measure_all(picture.overlays, overlay_bounds_, op_bounds);
        measure_all(picture.strip, strip_bounds_, strip_op_bounds);
    }
    shown_ = picture;
    known_ = true;
    ++paints_;
    return {true, {0, 0, output_width, output_height}, true};
}

}  // namespace pelmora::desktop
