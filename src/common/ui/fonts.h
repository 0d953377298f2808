#pragma once

namespace tavrin {

// Maps the font families the windows ask for to free families with the same metrics:
// Verdana and Tahoma to DejaVu Sans, MS Sans Serif and Arial to Liberation Sans,
// Comic Sans MS to Comic Neue. Call once at program start, before any window is created.
void installFontSubstitutions();

} // namespace tavrin
