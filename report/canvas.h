// What the pictures are drawn on: a surface of a picture's size in pixels that becomes an SVG
// document or a PNG file. Cairo draws, on both systems.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class PictureFormat { Svg, Png };

struct Picture {
    PictureFormat Format = PictureFormat::Svg;
    int Width = 0;  // pixels
    int Height = 0;
    std::string Bytes;  // the SVG document or the PNG file
};

struct Color {
    uint8_t R = 0, G = 0, B = 0;
};

enum class Align { Left, Center, Right };

// Forgets the fonts and glyphs that earlier pictures left in the library's caches, so that
// the pictures drawn next come out as in a fresh run: a glyph's pixels differ with what was
// drawn before it. Only while no picture is being drawn; does nothing where none are.
void ForgetEarlierPictures();

class Canvas {
public:
    // A white picture. Throws StepFailure when nothing can draw it (Cairo cannot be loaded).
    Canvas(PictureFormat format, int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return PictureWidth; }
    int Height() const { return PictureHeight; }

    void SetColor(Color color);
    void SetLineWidth(double width);
    void SetDash(double on, double off);  // for the next strokes, until NoDash()
    void NoDash();

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void ClosePath();
    void Rectangle(double x, double y, double width, double height);
    void Fill();    // fills the path and forgets it
    void Stroke();  // draws the path's lines and forgets it
    // Fills the path in one colour and draws its lines in another (in an SVG document one
    // element for both).
    void FillAndStroke(Color fill, Color line);
    // A filled rectangle on the pixel grid, without the blur of smoothed edges.
    void Block(double x, double y, double width, double height);

    // Text (UTF-8) in the sans-serif font, `size` pixels high, its baseline at y; x is its
    // left end, middle or right end as `align` says.
    void Text(double x, double y, std::string_view text, double size, Align align = Align::Left,
              bool bold = false);
    double TextWidth(std::string_view text, double size, bool bold = false);

    // The picture as its format's bytes. The canvas is done then.
    Picture Finish();

private:
    struct State;
    std::unique_ptr<State> Impl;
    PictureFormat Format;
    int PictureWidth;
    int PictureHeight;
};

// A PNG file's pixels, read back: 0xRRGGBB each (without its alpha), row by row.
struct PngPixels {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Rgb;
    uint32_t At(int x, int y) const { return Rgb[size_t(y) * size_t(Width) + size_t(x)]; }
};
// Throws StepFailure when the bytes are no PNG file, or nothing can read them.
PngPixels ReadPng(std::string_view bytes);
