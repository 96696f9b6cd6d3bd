// The Windows build links Cairo in (a static library, with pixman, libpng and zlib): the
// table holds the functions themselves, and nothing is loaded.
#include "report/cairo_library.h"

// Fills the table on the first call and gives the same one to each later caller. It is static
// because callers such as the canvas keep a reference to it instead of a copy.
const CairoCalls& Cairo() {
    // The functions are matched to the members of CairoCalls by position alone, so both lists must
    // keep one order. Two of the same signature, such as cairo_save and cairo_restore, would still
    // compile when swapped, and each would then run in the other's place.
    static const CairoCalls calls{
        cairo_image_surface_create,
        cairo_image_surface_create_from_png_stream,
        cairo_image_surface_get_data,
        cairo_image_surface_get_width,
        cairo_image_surface_get_height,
        cairo_image_surface_get_stride,
        cairo_image_surface_get_format,
        cairo_svg_surface_create_for_stream,
        cairo_svg_surface_set_document_unit,
        cairo_surface_write_to_png_stream,
        cairo_surface_flush,
        cairo_surface_finish,
        cairo_surface_status,
        cairo_surface_destroy,
        cairo_create,
        cairo_destroy,
        cairo_status,
        cairo_status_to_string,
        cairo_save,
        cairo_restore,
        cairo_set_source_rgb,
        cairo_set_line_width,
        cairo_set_dash,
        cairo_set_antialias,
        cairo_paint,
        cairo_move_to,
        cairo_line_to,
        cairo_close_path,
        cairo_new_path,
        cairo_rectangle,
        cairo_fill,
        cairo_fill_preserve,
        cairo_stroke,
        cairo_select_font_face,
        cairo_set_font_size,
        cairo_text_extents,
        cairo_show_text,
        cairo_debug_reset_static_data,
    };
    return calls;
}
