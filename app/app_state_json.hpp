#pragma once

// The app's state as JSON, in the one form that the headless runner's dump
// and the web page read, written by hand so that the page's core carries no
// JSON library (nlohmann would cost it about 16 KB brotli); the native tests
// read it back with nlohmann.
//
// The state:
//   {"frame":N,"room":NAME,"controllers":[KIND,...],"paused":[KIND,...],
//    "appbar":[{"label":L,"name":N,"open":B},...]}
// with the frames run, the live controllers' kinds and those the history
// view holds paused, and the app bar's buttons, each with what a screen
// reader calls it and whether its view is open.
//
// The overlays: the modal one on show (or null), and what shows without
// taking the focus, the banner and a reminder's toast (or null):
//   {"modal":MODAL,"banner":B,"toast":{"title":T,"body":T,"button":L}}
// where MODAL is
//   {"kind":"question"|"message"|"confirmation"|"interstitial","id":N,
//    "heading":T,"text":T,"field":T,"error":B,"start":I,"back":I,
//    "controls":[{"label":L,"name":N,"field":B,"x":X,"y":Y,"w":W,"h":H},...]}
// with the controls in reading order, where focus starts and what Escape
// takes, and each control's place in design units.
//
// The screen as a screen reader reads it:
//   {"screen":N,"items":[{"heading":T}|{"text":T}|{"button":L,"index":I,"op":I},...]}

#include <string>

#include "app/overlays.hpp"
#include "frame/screen_description.hpp"
#include "frame/screen_frame.hpp"

namespace pelmora {

std::string app_state_json_text(const screen_frame& frame);
std::string overlays_json_text(const overlays& shown);
std::string description_json_text(const screen_description& description);

}  // namespace pelmora
