/*
 * Builds the opening of an HTML page as one string, with its style sheet inside, and wraps text in
 * elements. PageHead leaves the body open, so its caller adds the content and the closing tags.
 */
#include "report/page_head.h"

#include "report/html_text.h"

namespace {

constexpr std::string_view kStyle =
    "body{font-family:'DejaVu Sans',Verdana,sans-serif;font-size:14px;color:#202020;"
    "margin:16px;max-width:1000px}"
    "h1{font-size:22px}h2{font-size:18px;margin-top:28px}h3{font-size:15px}"
    "table{border-collapse:collapse;margin:8px 0;width:100%}"
    "th,td{border:1px solid #c8c8c8;padding:3px 7px;text-align:left;vertical-align:top}"
    "th{background:#eef1f6}td{white-space:nowrap}td.n{text-align:right}"
    "td.path{white-space:normal;overflow-wrap:anywhere}td.text{white-space:normal}"
    "code{white-space:pre;font-family:'DejaVu Sans Mono',monospace}"
    "img{display:block;max-width:100%;height:auto;margin:6px 0}"
    "figure{margin:12px 0}figcaption{font-size:13px}"
    ".doubt{color:#d62020;font-weight:bold}";

}  // namespace

// Joins the parts as they are and escapes none of them: the content must have gone through
// EscapedText, and the attributes must be written out with their quotes.
std::string Element(std::string_view tag, const std::string& escaped,
                    std::string_view attributes) {
    std::string element;
    element.append("<").append(tag);
    if (!attributes.empty()) element.append(" ").append(attributes);
    return element.append(">").append(escaped).append("</").append(tag).append(">");
}

std::string PageHead(const std::string& title) {
    // The policy admits images from data URIs and inline styles only, so a linked style sheet or
    // an image file would not load. The title is escaped in both its places.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           // Nothing but the page itself: its pictures are in it, and it runs no script.
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "img-src data:; style-src 'unsafe-inline'\">\n"
           "<meta name=\"viewport\" content=\"width=device-width\">\n<title>" +
           EscapedText(title) + "</title>\n<style>" + std::string(kStyle) +
           "</style>\n</head>\n<body>\n" + Element("h1", EscapedText(title)) + "\n";
}
