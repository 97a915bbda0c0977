// SPDX-License-Identifier: GPL-3.0-or-later
// The chart drawn with cairo: the scene (chart/chart_scene.h) painted on an
// SVG or a PNG surface whose bytes are gathered in memory, then written to
// the file whole (chart/chart_file.h). This is the one file that asks
// cairo for anything, so a build without cairo leaves out this file alone.
// The library is loaded by name at the first chart (sys/shared_library.h),
// not linked: a run without --chart starts without it.
#include "chart/plan_chart.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>

#include "chart/chart_file.h"
#include "chart/chart_layout.h"
#include "chart/chart_scene.h"
#include "sys/shared_library.h"

namespace moontrack::chart {
namespace {

#ifndef MOONTRACK_CAIRO_LIBRARY
// The name carries the ABI number because that file is present wherever cairo is installed to run
// programs; plain libcairo.so usually comes only with the development package. A build may define
// another name.
#define MOONTRACK_CAIRO_LIBRARY "libcairo.so.2"
#endif

// The library's calls that draw the chart, by their names less "cairo_".
struct CairoCalls {
  // decltype takes each type from cairo's header without referring to the function itself, so
  // nothing here needs linking. A call added here must also enter the list in loaded_cairo, or its
  // pointer stays null.
  decltype(&::cairo_clip) clip = nullptr;
  decltype(&::cairo_create) create = nullptr;
  decltype(&::cairo_destroy) destroy = nullptr;
  decltype(&::cairo_fill) fill = nullptr;
  decltype(&::cairo_image_surface_create) image_surface_create = nullptr;
  decltype(&::cairo_line_to) line_to = nullptr;
  decltype(&::cairo_move_to) move_to = nullptr;
  decltype(&::cairo_rectangle) rectangle = nullptr;
  decltype(&::cairo_restore) restore = nullptr;
  decltype(&::cairo_rotate) rotate = nullptr;
  decltype(&::cairo_save) save = nullptr;
  decltype(&::cairo_scale) scale = nullptr;
  decltype(&::cairo_select_font_face) select_font_face = nullptr;
  decltype(&::cairo_set_font_size) set_font_size = nullptr;
  decltype(&::cairo_set_line_join) set_line_join = nullptr;
  decltype(&::cairo_set_line_width) set_line_width = nullptr;
  decltype(&::cairo_set_source_rgb) set_source_rgb = nullptr;
  decltype(&::cairo_show_text) show_text = nullptr;
  decltype(&::cairo_status) status = nullptr;
  decltype(&::cairo_status_to_string) status_to_string = nullptr;
  decltype(&::cairo_stroke) stroke = nullptr;
  decltype(&::cairo_surface_destroy) surface_destroy = nullptr;
  decltype(&::cairo_surface_finish) surface_finish = nullptr;
  decltype(&::cairo_surface_status) surface_status = nullptr;
  decltype(&::cairo_surface_write_to_png_stream) surface_write_to_png_stream = nullptr;
  decltype(&::cairo_svg_surface_create_for_stream) svg_surface_create_for_stream = nullptr;
  decltype(&::cairo_text_extents) text_extents = nullptr;
  decltype(&::cairo_translate) translate = nullptr;
};

struct LoadedCairo {
  const CairoCalls* calls = nullptr;  // nullptr: the library or a call is missing
  std::string why;                    // then the loader's reason
};

// The calls, loaded at the first chart and kept for the run: a run that
// draws no chart never loads cairo and the libraries it brings.
const LoadedCairo& loaded_cairo() {
  // Runs once, on the first call; a failure is kept as well, so later calls give the same reason
  // without trying again.
  static const LoadedCairo loaded = [] {
    LoadedCairo l;
    // Static because the result points to it and outlives this lambda.
    static CairoCalls calls;
    const sys::WantedCall wanted_calls[] = {
        sys::wanted("cairo_clip", calls.clip),
        sys::wanted("cairo_create", calls.create),
        sys::wanted("cairo_destroy", calls.destroy),
        sys::wanted("cairo_fill", calls.fill),
        sys::wanted("cairo_image_surface_create", calls.image_surface_create),
        sys::wanted("cairo_line_to", calls.line_to),
        sys::wanted("cairo_move_to", calls.move_to),
        sys::wanted("cairo_rectangle", calls.rectangle),
        sys::wanted("cairo_restore", calls.restore),
        sys::wanted("cairo_rotate", calls.rotate),
        sys::wanted("cairo_save", calls.save),
        sys::wanted("cairo_scale", calls.scale),
        sys::wanted("cairo_select_font_face", calls.select_font_face),
        sys::wanted("cairo_set_font_size", calls.set_font_size),
        sys::wanted("cairo_set_line_join", calls.set_line_join),
        sys::wanted("cairo_set_line_width", calls.set_line_width),
        sys::wanted("cairo_set_source_rgb", calls.set_source_rgb),
        sys::wanted("cairo_show_text", calls.show_text),
        sys::wanted("cairo_status", calls.status),
        sys::wanted("cairo_status_to_string", calls.status_to_string),
        sys::wanted("cairo_stroke", calls.stroke),
        sys::wanted("cairo_surface_destroy", calls.surface_destroy),
        sys::wanted("cairo_surface_finish", calls.surface_finish),
        sys::wanted("cairo_surface_status", calls.surface_status),
        sys::wanted("cairo_surface_write_to_png_stream", calls.surface_write_to_png_stream),
        sys::wanted("cairo_svg_surface_create_for_stream", calls.svg_surface_create_for_stream),
        sys::wanted("cairo_text_extents", calls.text_extents),
        sys::wanted("cairo_translate", calls.translate),
    };
    if (auto why = sys::load_calls(MOONTRACK_CAIRO_LIBRARY, wanted_calls)) {
      l.why = std::move(*why);
      return l;
    }
    l.calls = &calls;
    return l;
  }();
  return loaded;
}

// The calls; only once write_plan_chart found them loaded.
const CairoCalls& cairo() { return *loaded_cairo().calls; }

enum class Format : unsigned char { svg, png };

// Takes the format from the path's ending alone, ignoring case: "Plan.SVG" gives svg,
// "plan.svg.gz" gives nothing.
std::optional<Format> format_of(const std::string& path) {
  const auto ends_with = [&](std::string_view tail) {
    // Without this test a path shorter than the ending would be compared from before its first
    // character.
    if (path.size() < tail.size()) return false;
    // Only the path's characters are lowered, so the endings passed in must be lower case. The
    // cast keeps bytes above 127 from reaching tolower as negative values.
    return std::equal(tail.begin(), tail.end(), path.end() - static_cast<long>(tail.size()),
                      [](char want, char got) { return std::tolower(static_cast<unsigned char>(got)) == want; });
  };
  if (ends_with(".svg")) return Format::svg;
  if (ends_with(".png")) return Format::png;
  return std::nullopt;
}

// Cairo calls this with one piece of the output after another; the closure is the string in
// render, which must outlive the surface.
cairo_status_t gather(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void set_colour(cairo_t* cr, const Colour& c) { cairo().set_source_rgb(cr, c.r, c.g, c.b); }

// Paints fill, then hatching, then outline, each over the one before. A hatched box therefore gets
// its fill colour first.
void paint_box(cairo_t* cr, const Box& box) {
  if (box.style != Fill::none) {
    cairo().rectangle(cr, box.x, box.y, box.w, box.h);
    set_colour(cr, box.fill);
    cairo().fill(cr);
  }
  if (box.style == Fill::hatched) {
    // A clip can only shrink within a saved state; without the restore below, everything painted
    // later would be cut to this box.
    cairo().save(cr);
    cairo().rectangle(cr, box.x, box.y, box.w, box.h);
    cairo().clip(cr);
    set_colour(cr, box.line);
    cairo().set_line_width(cr, 0.4);
    constexpr double spacing = 3.0;
    // Lines rise at 45 degrees from the bottom edge to the top. Starting at -h covers the upper
    // left corner: a box 10 wide and 6 high gets d = -6, -3, 0, 3, 6, 9, and the clip cuts off
    // what passes the sides.
    for (double d = -box.h; d < box.w; d += spacing) {
      cairo().move_to(cr, box.x + d, box.y + box.h);
      cairo().line_to(cr, box.x + d + box.h, box.y);
    }
    cairo().stroke(cr);
    cairo().restore(cr);
  }
  if (box.line_width > 0.0) {
    // The outline inside the box, so that it never spills into a neighbour.
    const double half = 0.5 * box.line_width;
    // Cairo centres a stroke on its path, hence the inset by half: a box 20 wide with a line of 2
    // gets a path 18 wide from x + 1, and its ink ends at the box's edges. A line wider than the
    // box gives size 0, not a negative one.
    cairo().rectangle(cr, box.x + half, box.y + half, std::max(box.w - box.line_width, 0.0),
                    std::max(box.h - box.line_width, 0.0));
    set_colour(cr, box.line);
    cairo().set_line_width(cr, box.line_width);
    cairo().stroke(cr);
  }
}

void paint_line(cairo_t* cr, const Line& line) {
  cairo().move_to(cr, line.x0, line.y0);
  cairo().line_to(cr, line.x1, line.y1);
  set_colour(cr, line.colour);
  cairo().set_line_width(cr, line.width);
  cairo().stroke(cr);
}

// Measures the text at its full size, shrinks it if it is wider than its room, and leaves it out,
// without a fault, if it would become too small.
void paint_label(cairo_t* cr, const Label& label) {
  cairo().select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         label.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  double size = label.size;
  cairo().set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo().text_extents(cr, label.text.c_str(), &extents);
  // A room of 0 or less sets no limit.
  if (label.room > 0.0 && extents.x_advance > label.room) {
    // With no min_size the full size is the smallest allowed, so a label that is too wide is
    // dropped, not shrunk.
    const double smallest = label.min_size > 0.0 ? label.min_size : label.size;
    // Width is taken as proportional to size: size 10 with an advance of 80 in a room of 60 gives
    // 7.5, drawn if min_size is 6, dropped if it is 8.
    size = label.size * label.room / extents.x_advance;
    if (size < smallest) return;
    cairo().set_font_size(cr, size);
    // The anchor shift below needs the width at the new size.
    cairo().text_extents(cr, label.text.c_str(), &extents);
  }
  double along = 0.0;
  if (label.anchor == Anchor::centre) along = -0.5 * extents.x_advance;
  if (label.anchor == Anchor::right) along = -extents.x_advance;
  cairo().save(cr);
  // Translating before rotating makes the text turn about its anchor point. As y grows downwards,
  // the negative angle makes it read upwards, and the shift along the baseline turns with it.
  cairo().translate(cr, label.x, label.y);
  if (label.turned) cairo().rotate(cr, -std::numbers::pi / 2.0);
  cairo().move_to(cr, along, 0.0);
  set_colour(cr, label.colour);
  cairo().show_text(cr, label.text.c_str());
  cairo().restore(cr);
}

// std::visit needs an overload for each kind of shape that Shape can hold.
struct PaintShape {
  cairo_t* cr;
  void operator()(const Box& box) const { paint_box(cr, box); }
  void operator()(const Line& line) const { paint_line(cr, line); }
};

// Paints the scene on the surface; returns cairo's status after it.
cairo_status_t paint(cairo_surface_t* surface, const Scene& scene, double scale) {
  // A cairo context keeps its first error and ignores drawing after it, so one status check at the
  // end covers every call.
  cairo_t* cr = cairo().create(surface);
  // Scales line widths and font sizes too, so the painting functions work in scene units for both
  // formats.
  cairo().scale(cr, scale, scale);
  cairo().set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  for (const Shape& shape : scene.shapes) std::visit(PaintShape{cr}, shape);
  // Labels come after all the shapes, so no shape covers a text.
  for (const Label& label : scene.labels) paint_label(cr, label);
  // Must be read before destroy, which may free the context.
  const cairo_status_t status = cairo().status(cr);
  cairo().destroy(cr);
  return status;
}

using SurfaceHandle = std::unique_ptr<cairo_surface_t, decltype(CairoCalls::surface_destroy)>;

// The chart's bytes in the format, or cairo's reason it made none.
Result<std::string> render(const Scene& scene, Format format) {
  std::string bytes;
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (format == Format::svg) {
    SurfaceHandle surface(cairo().svg_surface_create_for_stream(gather, &bytes, scene.width, scene.height),
                          cairo().surface_destroy);
    status = cairo().surface_status(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = paint(surface.get(), scene, 1.0);
    // Finishing sends the rest of the SVG through gather, so the bytes are complete only after it,
    // and an error in writing them shows only in the status read next.
    cairo().surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = cairo().surface_status(surface.get());
  } else {
    const int w = static_cast<int>(std::lround(scene.width * png_pixels_per_pt));
    const int h = static_cast<int>(std::lround(scene.height * png_pixels_per_pt));
    // This format has no transparency and starts out black, so any part of the page the scene
    // leaves unpainted stays black.
    SurfaceHandle surface(cairo().image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo().surface_destroy);
    status = cairo().surface_status(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = paint(surface.get(), scene, png_pixels_per_pt);
    if (status == CAIRO_STATUS_SUCCESS) {
      status = cairo().surface_write_to_png_stream(surface.get(), gather, &bytes);
    }
  }
  // Whatever was gathered before an error is dropped with the string.
  if (status != CAIRO_STATUS_SUCCESS) {
    return Fault::device(std::string("cairo: ") + cairo().status_to_string(status),
                         static_cast<int>(status));
  }
  return bytes;
}

}  // namespace

// plan_chart_absent.cpp defines the same two functions, so a program can link only one of the two
// files.
bool chart_support_built() { return true; }

// The name is checked first, so a wrong ending is refused without loading cairo. Loading comes
// before render, whose calls go through the loaded pointers, and the file is touched only once all
// the bytes are there.
std::optional<Fault> write_plan_chart(const plan::Plan& plan, const std::string& path) {
  const std::optional<Format> format = format_of(path);
  if (!format) {
    return Fault::usage("--chart " + escaped(path) + ": the chart's name ends in .svg or .png");
  }
  if (loaded_cairo().calls == nullptr) {
    return Fault::device("--chart " + escaped(path) + ": cannot load cairo: " + loaded_cairo().why);
  }
  const Result<std::string> bytes = render(plan_scene(plan), *format);
  if (!bytes) {
    Fault fault = bytes.fault();
    // Only the text changes; the fault stays of the kind render gave it.
    fault.text = "--chart " + escaped(path) + ": " + fault.text;
    return fault;
  }
  // A value here is the reason for failure; an empty result means the file was written.
  if (const std::optional<std::string> reason = write_file_whole(path, *bytes)) {
    return Fault::device("--chart " + escaped(path) + ": " + *reason);
  }
  return std::nullopt;
}

}  // namespace moontrack::chart
