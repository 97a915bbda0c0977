// SPDX-License-Identifier: GPL-3.0-or-later
// The chart drawn with cairo: the scene (chart/chart_scene.h) painted on an
// SVG or a PNG surface whose bytes are gathered in memory, then written to
// the file whole (chart/chart_file.h). This is the one file that asks
// cairo for anything, so a build without cairo leaves out this file alone.
#include "chart/plan_chart.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>
#include <string_view>

#include "chart/chart_file.h"
#include "chart/chart_layout.h"
#include "chart/chart_scene.h"

namespace moontrack::chart {
namespace {

enum class Format : unsigned char { svg, png };

std::optional<Format> format_of(const std::string& path) {
  const auto ends_with = [&](std::string_view tail) {
    if (path.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), path.end() - static_cast<long>(tail.size()),
                      [](char want, char got) { return std::tolower(static_cast<unsigned char>(got)) == want; });
  };
  if (ends_with(".svg")) return Format::svg;
  if (ends_with(".png")) return Format::png;
  return std::nullopt;
}

cairo_status_t gather(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void set_colour(cairo_t* cr, const Colour& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void paint_box(cairo_t* cr, const Box& box) {
  if (box.style != Fill::none) {
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    set_colour(cr, box.fill);
    cairo_fill(cr);
  }
  if (box.style == Fill::hatched) {
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    cairo_clip(cr);
    set_colour(cr, box.line);
    cairo_set_line_width(cr, 0.4);
    constexpr double spacing = 3.0;
    for (double d = -box.h; d < box.w; d += spacing) {
      cairo_move_to(cr, box.x + d, box.y + box.h);
      cairo_line_to(cr, box.x + d + box.h, box.y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  if (box.line_width > 0.0) {
    // The outline inside the box, so that it never spills into a neighbour.
    const double half = 0.5 * box.line_width;
    cairo_rectangle(cr, box.x + half, box.y + half, std::max(box.w - box.line_width, 0.0),
                    std::max(box.h - box.line_width, 0.0));
    set_colour(cr, box.line);
    cairo_set_line_width(cr, box.line_width);
    cairo_stroke(cr);
  }
}

void paint_line(cairo_t* cr, const Line& line) {
  cairo_move_to(cr, line.x0, line.y0);
  cairo_line_to(cr, line.x1, line.y1);
  set_colour(cr, line.colour);
  cairo_set_line_width(cr, line.width);
  cairo_stroke(cr);
}

void paint_label(cairo_t* cr, const Label& label) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         label.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  double size = label.size;
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, label.text.c_str(), &extents);
  if (label.room > 0.0 && extents.x_advance > label.room) {
    const double smallest = label.min_size > 0.0 ? label.min_size : label.size;
    size = label.size * label.room / extents.x_advance;
    if (size < smallest) return;
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, label.text.c_str(), &extents);
  }
  double along = 0.0;
  if (label.anchor == Anchor::centre) along = -0.5 * extents.x_advance;
  if (label.anchor == Anchor::right) along = -extents.x_advance;
  cairo_save(cr);
  cairo_translate(cr, label.x, label.y);
  if (label.turned) cairo_rotate(cr, -std::numbers::pi / 2.0);
  cairo_move_to(cr, along, 0.0);
  set_colour(cr, label.colour);
  cairo_show_text(cr, label.text.c_str());
  cairo_restore(cr);
}

struct PaintShape {
  cairo_t* cr;
  void operator()(const Box& box) const { paint_box(cr, box); }
  void operator()(const Line& line) const { paint_line(cr, line); }
};

// Paints the scene on the surface; returns cairo's status after it.
cairo_status_t paint(cairo_surface_t* surface, const Scene& scene, double scale) {
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  for (const Shape& shape : scene.shapes) std::visit(PaintShape{cr}, shape);
  for (const Label& label : scene.labels) paint_label(cr, label);
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  return status;
}

using SurfaceHandle = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The chart's bytes in the format, or cairo's reason it made none.
Result<std::string> render(const Scene& scene, Format format) {
  std::string bytes;
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  if (format == Format::svg) {
    SurfaceHandle surface(cairo_svg_surface_create_for_stream(gather, &bytes, scene.width, scene.height),
                          cairo_surface_destroy);
    status = cairo_surface_status(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = paint(surface.get(), scene, 1.0);
    cairo_surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
  } else {
    const int w = static_cast<int>(std::lround(scene.width * png_pixels_per_pt));
    const int h = static_cast<int>(std::lround(scene.height * png_pixels_per_pt));
    SurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo_surface_destroy);
    status = cairo_surface_status(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = paint(surface.get(), scene, png_pixels_per_pt);
    if (status == CAIRO_STATUS_SUCCESS) {
      status = cairo_surface_write_to_png_stream(surface.get(), gather, &bytes);
    }
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    return Fault::device(std::string("cairo: ") + cairo_status_to_string(status),
                         static_cast<int>(status));
  }
  return bytes;
}

}  // namespace

bool chart_support_built() { return true; }

std::optional<Fault> write_plan_chart(const plan::Plan& plan, const std::string& path) {
  const std::optional<Format> format = format_of(path);
  if (!format) {
    return Fault::usage("--chart " + escaped(path) + ": the chart's name ends in .svg or .png");
  }
  const Result<std::string> bytes = render(plan_scene(plan), *format);
  if (!bytes) {
    Fault fault = bytes.fault();
    fault.text = "--chart " + escaped(path) + ": " + fault.text;
    return fault;
  }
  if (const std::optional<std::string> reason = write_file_whole(path, *bytes)) {
    return Fault::device("--chart " + escaped(path) + ": " + *reason);
  }
  return std::nullopt;
}

}  // namespace moontrack::chart
