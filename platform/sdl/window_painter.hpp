#pragma once

// Keeps the picture the window shows and brings it up to date with the least
// drawing: nothing while the frame's draw list and the overlays stay the
// same; on an output that keeps its pixels, only the area of the ops that
// changed; else, and after a resize or a change of scale, the whole picture.

#include <vector>

#include "platform/sdl/renderer.hpp"
#include "platform/sdl/scene.hpp"

namespace pelmora::desktop {

class window_painter {
public:
    // Draws through drawing, which the caller keeps alive. keeps_pixels: the
    // output still holds what was drawn last when the next paint begins (a
    // window's own surface), not lost at each present (a GPU's back buffer).
    window_painter(renderer& drawing, bool keeps_pixels)
        : drawing_(drawing), keeps_pixels_(keeps_pixels) {}

    struct outcome {
        bool painted = false;  // the picture changed, so it is to be shown
        pixel_rect area;       // the output pixels drawn afresh
        bool whole = false;    // the whole output was drawn
    };

    // Brings an output of these pixels up to the picture, its design space
    // below a strip of strip_units design units.
    outcome paint(const screen_picture& picture, int output_width, int output_height,
                  double strip_units = 0);
    // What the output holds is lost (its pixels, or every texture drawn with):
    // the next paint draws the whole picture.
    void forget() { known_ = false; }

    const screen_picture& shown() const { return shown_; }
    long paints() const { return paints_; }

private:
    template <class op, class measure_op>
    pixel_rect changed_area(const std::vector<op>& before, const std::vector<op>& after,
                            std::vector<pixel_rect>& bounds, measure_op measure);
    pixel_rect whole_ops_in(pixel_rect area) const;
    void draw(const screen_picture& picture);

    renderer& drawing_;
    bool keeps_pixels_;
    bool known_ = false;
    screen_picture shown_;
    // The pixels each shown op covers, in list order, where pixels are kept.
    std::vector<pixel_rect> frame_bounds_, overlay_bounds_, strip_bounds_;
    long paints_ = 0;
};

}  // namespace pelmora::desktop
