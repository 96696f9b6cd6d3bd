#include "report/cairo_library.h"

#include "core/shared_library.h"

namespace {

// The library's name as the system's loader knows it (its ABI version).
constexpr const char* kCairoName = "libcairo.so.2";

CairoCalls LoadCairo() {
    SharedLibrary library(kCairoName);
    CairoCalls calls{};
    library.Find(calls.ImageSurfaceCreate, "cairo_image_surface_create");
    library.Find(calls.ImageSurfaceFromPng, "cairo_image_surface_create_from_png_stream");
    library.Find(calls.ImageSurfaceData, "cairo_image_surface_get_data");
    library.Find(calls.ImageSurfaceWidth, "cairo_image_surface_get_width");
    library.Find(calls.ImageSurfaceHeight, "cairo_image_surface_get_height");
    library.Find(calls.ImageSurfaceStride, "cairo_image_surface_get_stride");
    library.Find(calls.ImageSurfaceFormat, "cairo_image_surface_get_format");
    library.Find(calls.SvgSurfaceCreate, "cairo_svg_surface_create_for_stream");
    library.Find(calls.SvgDocumentUnit, "cairo_svg_surface_set_document_unit");
    library.Find(calls.WriteToPng, "cairo_surface_write_to_png_stream");
    library.Find(calls.SurfaceFlush, "cairo_surface_flush");
    library.Find(calls.SurfaceFinish, "cairo_surface_finish");
    library.Find(calls.SurfaceStatus, "cairo_surface_status");
    library.Find(calls.SurfaceDestroy, "cairo_surface_destroy");
    library.Find(calls.Create, "cairo_create");
    library.Find(calls.Destroy, "cairo_destroy");
    library.Find(calls.Status, "cairo_status");
    library.Find(calls.StatusText, "cairo_status_to_string");
    library.Find(calls.Save, "cairo_save");
    library.Find(calls.Restore, "cairo_restore");
    library.Find(calls.SetSourceRgb, "cairo_set_source_rgb");
    library.Find(calls.SetLineWidth, "cairo_set_line_width");
    library.Find(calls.SetDash, "cairo_set_dash");
    library.Find(calls.SetAntialias, "cairo_set_antialias");
    library.Find(calls.Paint, "cairo_paint");
    library.Find(calls.MoveTo, "cairo_move_to");
    library.Find(calls.LineTo, "cairo_line_to");
    library.Find(calls.ClosePath, "cairo_close_path");
    library.Find(calls.NewPath, "cairo_new_path");
    library.Find(calls.Rectangle, "cairo_rectangle");
    library.Find(calls.Fill, "cairo_fill");
    library.Find(calls.FillPreserve, "cairo_fill_preserve");
    library.Find(calls.Stroke, "cairo_stroke");
    library.Find(calls.SelectFontFace, "cairo_select_font_face");
    library.Find(calls.SetFontSize, "cairo_set_font_size");
    library.Find(calls.TextExtents, "cairo_text_extents");
    library.Find(calls.ShowText, "cairo_show_text");
    library.Find(calls.ResetStaticData, "cairo_debug_reset_static_data");
    return calls;
}

}  // namespace

const CairoCalls& Cairo() {
    static const CairoCalls calls = LoadCairo();  // tried again after a failure
    return calls;
}
