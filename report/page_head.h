// The start of every page the rescue writes: its title, its style and nothing from outside
// (no script, no request but its own pictures in data URIs), up to the heading.
#pragma once

#include <string>

// "<!DOCTYPE html>" up to "<body>" and the title as the heading; the title is plain text.
std::string PageHead(const std::string& title);

// An element around text escaped already: Element("td", "1", "class=\"n\"").
std::string Element(std::string_view tag, const std::string& escaped,
                    std::string_view attributes = {});
