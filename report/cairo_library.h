// Cairo as a table of its calls, like the sound libraries: on POSIX systems loaded on first
// use, so that only a run that draws pictures loads it (with its own libraries it would cost
// every process start some milliseconds; cairo_library_posix.cpp); the Windows build links it
// in (cairo_library_windows.cpp).
#pragma once

#include <cairo.h>
#include <cairo-svg.h>

struct CairoCalls {
    decltype(&cairo_image_surface_create) ImageSurfaceCreate;
    decltype(&cairo_image_surface_create_from_png_stream) ImageSurfaceFromPng;
    decltype(&cairo_image_surface_get_data) ImageSurfaceData;
    decltype(&cairo_image_surface_get_width) ImageSurfaceWidth;
    decltype(&cairo_image_surface_get_height) ImageSurfaceHeight;
    decltype(&cairo_image_surface_get_stride) ImageSurfaceStride;
    decltype(&cairo_image_surface_get_format) ImageSurfaceFormat;
    decltype(&cairo_svg_surface_create_for_stream) SvgSurfaceCreate;
    decltype(&cairo_svg_surface_set_document_unit) SvgDocumentUnit;
    decltype(&cairo_surface_write_to_png_stream) WriteToPng;
    decltype(&cairo_surface_flush) SurfaceFlush;
    decltype(&cairo_surface_finish) SurfaceFinish;
    decltype(&cairo_surface_status) SurfaceStatus;
    decltype(&cairo_surface_destroy) SurfaceDestroy;
    decltype(&cairo_create) Create;
    decltype(&cairo_destroy) Destroy;
    decltype(&cairo_status) Status;
    decltype(&cairo_status_to_string) StatusText;
    decltype(&cairo_save) Save;
    decltype(&cairo_restore) Restore;
    decltype(&cairo_set_source_rgb) SetSourceRgb;
    decltype(&cairo_set_line_width) SetLineWidth;
    decltype(&cairo_set_dash) SetDash;
    decltype(&cairo_set_antialias) SetAntialias;
    decltype(&cairo_paint) Paint;
    decltype(&cairo_move_to) MoveTo;
    decltype(&cairo_line_to) LineTo;
    decltype(&cairo_close_path) ClosePath;
    decltype(&cairo_new_path) NewPath;
    decltype(&cairo_rectangle) Rectangle;
    decltype(&cairo_fill) Fill;
    decltype(&cairo_fill_preserve) FillPreserve;
    decltype(&cairo_stroke) Stroke;
    decltype(&cairo_select_font_face) SelectFontFace;
    decltype(&cairo_set_font_size) SetFontSize;
    decltype(&cairo_text_extents) TextExtents;
    decltype(&cairo_show_text) ShowText;
    decltype(&cairo_debug_reset_static_data) ResetStaticData;
};

// Loads the library the first time; throws StepFailure "Cannot load libcairo.so.2: reason"
// when it cannot be loaded (and tries again on the next call); never where it is linked in.
const CairoCalls& Cairo();
