// The Windows build has no Cairo (no Windows build of it comes with the system's packages),
// so it draws no pictures: every canvas refuses.
#include "report/canvas.h"

#include "core/step_frame.h"

struct Canvas::State {};

std::string_view NoPicturesReason() {
    return "the Windows build draws no pictures (it has no Cairo)";
}

void ForgetEarlierPictures() {}

Canvas::Canvas(PictureFormat format, int width, int height)
    : Format(format), PictureWidth(width), PictureHeight(height) {
    throw StepFailure{std::string(NoPicturesReason())};
}

Canvas::~Canvas() = default;
void Canvas::SetColor(Color) {}
void Canvas::SetLineWidth(double) {}
void Canvas::SetDash(double, double) {}
void Canvas::NoDash() {}
void Canvas::MoveTo(double, double) {}
void Canvas::LineTo(double, double) {}
void Canvas::ClosePath() {}
void Canvas::Rectangle(double, double, double, double) {}
void Canvas::Fill() {}
void Canvas::Stroke() {}
void Canvas::FillAndStroke(Color, Color) {}
void Canvas::Block(double, double, double, double) {}
void Canvas::Text(double, double, std::string_view, double, Align, bool) {}
double Canvas::TextWidth(std::string_view, double, bool) { return 0; }
Picture Canvas::Finish() { return {}; }

PngPixels ReadPng(std::string_view) { throw StepFailure{std::string(NoPicturesReason())}; }
