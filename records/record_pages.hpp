/*
 * Declares a shared base controller for the record pages and four page classes that each pass a
 * fixed number to its constructor. The base overrides creation, pressing, drawing, press areas and
 * descriptions for whichever number it holds, so behaviour added there reaches all four pages.
 */
#pragma once

#include "frame/controller.hpp"

namespace pelmora {

// The four record pages differ only by their rows, texts and bands, which
// live as tables in record_pages.cpp; this base walks them.
class record_page : public controller {
public:
    static constexpr tap_arming arming = tap_arming::waits;
    static constexpr focus_roles focus{image::img_continue, image::img_continue};

protected:
    // page: 1 ... 4
    explicit record_page(int page) : page_(page) {}

    void on_creation() override;
    void on_press(double x, double y) override;
    void on_draw(canvas& canvas) override;
    void press_areas(std::vector<open_box>& areas) const override;
    void describe(std::vector<text_alternative>& out) const override;

private:
    void turn_to(int page);

    int page_;
};

class record_control : public record_page {
public:
    // The tests recognise the page on screen by the prefix record_control and compare the whole
    // name with their own layout table, so a renamed kind must be changed there too.
    static constexpr std::string_view kind_name = "record_control";
    record_control() : record_page(1) {}
};

class record_control2 : public record_page {
public:
    static constexpr std::string_view kind_name = "record_control2";
    record_control2() : record_page(2) {}
};

class record_control3 : public record_page {
public:
    static constexpr std::string_view kind_name = "record_control3";
    record_control3() : record_page(3) {}
};

class record_control4 : public record_page {
public:
    static constexpr std::string_view kind_name = "record_control4";
    record_control4() : record_page(4) {}
};

}  // namespace pelmora
