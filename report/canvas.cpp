/*
 * Draws pictures through Cairo's function table, returns them as SVG or PNG bytes, and reads a PNG
 * back into pixels. A Canvas holds one surface and one context in its State, and shapes go to that
 * context in either format. Texts part ways: for a PNG Cairo draws them, for an SVG they are
 * collected as elements that Finish puts into the document. Finish must come last, as it destroys
 * the context the drawing calls use. Failures of a canvas are reported as StepFailure when it is
 * made and in Finish, not at the single drawing calls.
 */
#include "report/canvas.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/step_frame.h"
#include "report/cairo_library.h"
#include "report/html_text.h"

namespace {

// Cairo writes its SVG and PNG bytes through these.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    // The closure is the string given when the surface was made or the PNG written; it has to live
    // as long as Cairo may still write.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A view of the file and the count of bytes already handed out. It does not own them, so they must
// outlive the reading.
struct PngReader {
    std::string_view Bytes;
    size_t At = 0;
};

// Hands Cairo the next bytes, all of them or none: a request beyond the end is a read error, which
// is how a file cut short is noticed. At never passes the size, so the subtraction cannot wrap.
cairo_status_t Take(void* closure, unsigned char* data, unsigned int length) {
    auto& reader = *static_cast<PngReader*>(closure);
    if (reader.Bytes.size() - reader.At < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader.Bytes.data() + reader.At, length);
    reader.At += length;
    return CAIRO_STATUS_SUCCESS;
}

[[noreturn]] void ThrowCairoFailure(const CairoCalls& cairo, cairo_status_t status) {
    throw StepFailure{std::string("Cairo cannot draw: ") + cairo.StatusText(status)};
}

constexpr double Channel(uint8_t value) { return value / 255.0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Cairo writes every coordinate to six decimals, and most of an SVG document is the outlines
// of its glyphs: to a tenth of a pixel the document is a good deal shorter, and looks the
// same (a colour's percentages, each of a whole step of 255, still give that step).
std::string Compacted(std::string_view svg) {
    // Copies the text through and rewrites only numbers with two or more decimals: 12.345678
    // becomes 12.3. A minus sign is no digit, so it is copied before its number is reached.
    std::string out;
    out.reserve(svg.size());
    for (size_t i = 0; i < svg.size();) {
        const bool numberStarts = IsDigit(svg[i]) && (i == 0 || !IsDigit(svg[i - 1]));
        if (!numberStarts) {
            out += svg[i++];
            continue;
        }
        size_t end = i;
        while (end < svg.size() && IsDigit(svg[end])) ++end;
        size_t decimals = 0;
        // A point belongs to the number only when a digit follows it; otherwise it is copied as
        // plain text in the next pass.
        if (end + 1 < svg.size() && svg[end] == '.' && IsDigit(svg[end + 1])) {
            const size_t point = end++;
            while (end < svg.size() && IsDigit(svg[end])) ++end;
            decimals = end - point - 1;
        }
        if (decimals <= 1) {  // also the digits of a name, which hold no point
            out.append(svg.substr(i, end - i));
        } else {
            char text[64];
            const std::string digits(svg.substr(i, end - i));
            std::snprintf(text, sizeof text, "%.1f", std::strtod(digits.c_str(), nullptr));
            std::string number = text;
            // The point stops the search for zeros, so those of the whole part stay: 10.040000
            // gives 10.0, then "10.", and without its point 10.
            number.erase(number.find_last_not_of('0') + 1);
            if (number.back() == '.') number.pop_back();
            out += number;
        }
        i = end;
    }
    return out;
}

}  // namespace

// What one canvas owns. It sits on the heap behind Impl, so the address of Bytes that Cairo holds
// does not move.
struct Canvas::State {
    const CairoCalls& Calls = Cairo();
    std::string Bytes;  // an SVG document as Cairo writes it
    // The colour last set, kept for the SVG text elements, which Cairo does not write.
    Color Current;
    // The texts of an SVG document as its own text elements: Cairo would write each glyph's
    // outline into every picture, several times longer than the rest of it.
    std::string Texts;
    cairo_surface_t* Surface = nullptr;
    cairo_t* Context = nullptr;

    // Runs also when the constructor throws half way, hence the tests for null. Bytes still exists
    // in this body, so a surface that writes while it is destroyed has somewhere to write.
    ~State() {
        if (Context) Calls.Destroy(Context);
        if (Surface) Calls.SurfaceDestroy(Surface);
    }
};

void ForgetEarlierPictures() {
    try {
        Cairo().ResetStaticData();
    } catch (const StepFailure&) {
        // No library, no caches: the drawing that follows says why it cannot draw.
    }
}

Canvas::Canvas(PictureFormat format, int width, int height)
    : Impl(std::make_unique<State>()), Format(format), PictureWidth(width), PictureHeight(height) {
    const CairoCalls& cairo = Impl->Calls;
    if (format == PictureFormat::Svg) {
        Impl->Surface = cairo.SvgSurfaceCreate(Append, &Impl->Bytes, width, height);
        cairo.SvgDocumentUnit(Impl->Surface, CAIRO_SVG_UNIT_PX);
    } else {
        Impl->Surface = cairo.ImageSurfaceCreate(CAIRO_FORMAT_RGB24, width, height);
    }
    // Cairo reports failure through the status of the object it returns, not by a null pointer. On
    // a throw the State frees what was made so far.
    if (cairo_status_t status = cairo.SurfaceStatus(Impl->Surface)) ThrowCairoFailure(cairo, status);
    Impl->Context = cairo.Create(Impl->Surface);
    if (cairo_status_t status = cairo.Status(Impl->Context)) ThrowCairoFailure(cairo, status);
    // A new RGB24 surface is black, so the white has to be painted. The black set afterwards
    // agrees with the default of Current.
    cairo.SetSourceRgb(Impl->Context, 1, 1, 1);
    cairo.Paint(Impl->Context);
    cairo.SetSourceRgb(Impl->Context, 0, 0, 0);
    cairo.SetLineWidth(Impl->Context, 1);
}

Canvas::~Canvas() = default;

void Canvas::SetColor(Color color) {
    Impl->Current = color;
    Impl->Calls.SetSourceRgb(Impl->Context, Channel(color.R), Channel(color.G), Channel(color.B));
}

void Canvas::SetLineWidth(double width) { Impl->Calls.SetLineWidth(Impl->Context, width); }

void Canvas::SetDash(double on, double off) {
    // Lengths of a dash and of the gap after it, begun at offset 0. Cairo copies the array.
    const double dashes[] = {on, off};
    Impl->Calls.SetDash(Impl->Context, dashes, 2, 0);
}

// A count of zero turns dashing off.
void Canvas::NoDash() { Impl->Calls.SetDash(Impl->Context, nullptr, 0, 0); }

void Canvas::MoveTo(double x, double y) { Impl->Calls.MoveTo(Impl->Context, x, y); }
void Canvas::LineTo(double x, double y) { Impl->Calls.LineTo(Impl->Context, x, y); }
void Canvas::ClosePath() { Impl->Calls.ClosePath(Impl->Context); }

void Canvas::Rectangle(double x, double y, double width, double height) {
    Impl->Calls.Rectangle(Impl->Context, x, y, width, height);
}

void Canvas::Fill() { Impl->Calls.Fill(Impl->Context); }
void Canvas::Stroke() { Impl->Calls.Stroke(Impl->Context); }

void Canvas::FillAndStroke(Color fill, Color line) {
    const CairoCalls& cairo = Impl->Calls;
    SetColor(fill);
    // Filling must keep the path here, or the stroke after it would have nothing to draw. The
    // line's colour stays set afterwards.
    cairo.FillPreserve(Impl->Context);
    SetColor(line);
    cairo.Stroke(Impl->Context);
}

void Canvas::Block(double x, double y, double width, double height) {
    const CairoCalls& cairo = Impl->Calls;
    // Save and restore keep the switched-off smoothing to this rectangle. The path is not part of
    // what they save, so one left open would be filled along with it.
    cairo.Save(Impl->Context);
    cairo.SetAntialias(Impl->Context, CAIRO_ANTIALIAS_NONE);
    cairo.Rectangle(Impl->Context, x, y, width, height);
    cairo.Fill(Impl->Context);
    cairo.Restore(Impl->Context);
}

namespace {

// Called before each measuring and each drawing of text, since the context keeps whatever font was
// set last.
void SelectFont(const CairoCalls& cairo, cairo_t* context, double size, bool bold) {
    cairo.SelectFontFace(context, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo.SetFontSize(context, size);
}

}  // namespace

double Canvas::TextWidth(std::string_view text, double size, bool bold) {
    const CairoCalls& cairo = Impl->Calls;
    SelectFont(cairo, Impl->Context, size, bold);
    const std::string whole(text);
    cairo_text_extents_t extents{};
    cairo.TextExtents(Impl->Context, whole.c_str(), &extents);
    // The advance instead of the inked width, so blanks at the ends count too. In an SVG the
    // context serves to measure although the texts are not drawn with it.
    return extents.x_advance;
}

namespace {

// At most one decimal, and none when it is zero: 12.34 gives 12.3, 12 gives 12, and -0.04 gives 0
// instead of -0.
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string number = text;
    if (number.ends_with(".0")) number.resize(number.size() - 2);
    return number == "-0" ? "0" : number;
}

std::string TextElement(double x, double y, std::string_view text, double size, Align align,
                        bool bold, Color color) {
    std::string element = "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" font-size=\"" +
                          Number(size) + "\"";
    if (bold) element += " font-weight=\"bold\"";
    // Without an anchor SVG starts the text at x, which is the left alignment.
    if (align != Align::Left) {
        element += align == Align::Center ? " text-anchor=\"middle\"" : " text-anchor=\"end\"";
    }
    element += " fill=\"rgb(" + std::to_string(color.R) + "," + std::to_string(color.G) + "," +
               std::to_string(color.B) + ")\">";
    return element + EscapedText(text) + "</text>\n";
}

}  // namespace

// In an SVG the text is only collected, and so lies above all shapes whatever the order of calls.
// In a PNG x is moved left by half the width or the whole of it. Paths should be finished before a
// call, since the PNG way drops an open one.
void Canvas::Text(double x, double y, std::string_view text, double size, Align align, bool bold) {
    if (Format == PictureFormat::Svg) {
        Impl->Texts += TextElement(x, y, text, size, align, bold, Impl->Current);
        return;
    }
    const CairoCalls& cairo = Impl->Calls;
    const double width = align == Align::Left ? 0 : TextWidth(text, size, bold);
    SelectFont(cairo, Impl->Context, size, bold);
    cairo.MoveTo(Impl->Context, align == Align::Left     ? x
                                : align == Align::Center ? x - width / 2
                                                         : x - width,
                 y);
    const std::string whole(text);
    cairo.ShowText(Impl->Context, whole.c_str());
    // ShowText leaves the current point behind the text; without this a following LineTo would
    // start there.
    cairo.NewPath(Impl->Context);
}

Picture Canvas::Finish() {
    const CairoCalls& cairo = Impl->Calls;
    // An error stays with the context once it has happened, so this one check covers the drawing
    // calls before it.
    if (cairo_status_t status = cairo.Status(Impl->Context)) ThrowCairoFailure(cairo, status);
    Picture picture{Format, PictureWidth, PictureHeight, {}};
    cairo.Destroy(Impl->Context);
    Impl->Context = nullptr;
    if (Format == PictureFormat::Png) {
        cairo.SurfaceFlush(Impl->Surface);
        if (cairo_status_t status = cairo.WriteToPng(Impl->Surface, Append, &picture.Bytes)) {
            ThrowCairoFailure(cairo, status);
        }
    } else {
        cairo.SurfaceFinish(Impl->Surface);  // writes the document's end
        picture.Bytes = Compacted(Impl->Bytes);
        // Cairo numbers its surfaces through the process: the same picture, the same bytes.
        const size_t id = picture.Bytes.find("<g id=\"surface");
        if (id != std::string::npos) {
            const size_t digits = id + std::strlen("<g id=\"surface");
            picture.Bytes.erase(digits, picture.Bytes.find('"', digits) - digits);
            picture.Bytes.insert(picture.Bytes.begin() + ptrdiff_t(digits), '1');
        }
        // The last closing tag ends the document; the texts go in just before it, after Cairo's
        // shapes. They join after the compacting, as Number has already shortened theirs.
        const size_t end = picture.Bytes.rfind("</svg>");
        if (end != std::string::npos && !Impl->Texts.empty()) {
            picture.Bytes.insert(end, "<g font-family=\"DejaVu Sans, Verdana, sans-serif\" xml:space=\"preserve\" "
                                          "style=\"white-space:pre\">\n" +
                                          Impl->Texts + "</g>\n");
        }
    }
    if (cairo_status_t status = cairo.SurfaceStatus(Impl->Surface)) ThrowCairoFailure(cairo, status);
    return picture;
}

PngPixels ReadPng(std::string_view bytes) {
    const CairoCalls& cairo = Cairo();
    PngReader reader{bytes};
    cairo_surface_t* surface = cairo.ImageSurfaceFromPng(Take, &reader);
    // The status is kept apart so that the surface can be destroyed before anything is thrown
    // about it.
    const cairo_status_t status = cairo.SurfaceStatus(surface);
    PngPixels pixels;
    if (status == CAIRO_STATUS_SUCCESS) {
        cairo.SurfaceFlush(surface);
        pixels.Width = cairo.ImageSurfaceWidth(surface);
        pixels.Height = cairo.ImageSurfaceHeight(surface);
        const int stride = cairo.ImageSurfaceStride(surface);
        const unsigned char* data = cairo.ImageSurfaceData(surface);
        const cairo_format_t format = cairo.ImageSurfaceFormat(surface);
        const bool pixelsOf32Bits = format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24;
        if (pixelsOf32Bits && data) {
            for (int y = 0; y < pixels.Height; ++y) {
                // The stride is the distance between rows in bytes and may exceed four times the
                // width, so each row is found by it.
                const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
                // Each pixel is one 32-bit number with the alpha, or an unused byte, on top:
                // 0xFF102030 becomes 0x102030.
                for (int x = 0; x < pixels.Width; ++x) pixels.Rgb.push_back(row[x] & 0xFFFFFF);
            }
        }
    }
    cairo.SurfaceDestroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw StepFailure{std::string("Cannot read the PNG file: ") + cairo.StatusText(status)};
    }
    if (pixels.Rgb.empty()) throw StepFailure{"Cannot read the PNG file: its pixels are of another format"};
    return pixels;
}
