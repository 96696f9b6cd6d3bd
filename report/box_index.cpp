#include "report/box_index.h"

#include "core/files.h"
#include "core/log_lines.h"
#include "core/step_frame.h"
#include "report/html_text.h"
#include "report/page_head.h"
#include "text/cp866.h"

namespace {

std::string Number(const TapeSummary& tape, size_t count) {
    return Element("td", tape.Read ? std::to_string(count) : "-", "class=\"n\"");
}

// A link's target as the browser reads it: a name of the index's folder, each byte that
// is not plain kept as %XX.
std::string LinkTarget(const std::string& name) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string target;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '.' || c == '-' || c == '_' ||
                           c == '/';
        if (plain) {
            target += c;
        } else {
            target += '%';
            target += kDigits[byte >> 4];
            target += kDigits[byte & 0x0F];
        }
    }
    // "./" keeps a name with a colon from being taken for a scheme.
    return "./" + target;
}

}  // namespace

std::string BoxIndexPage(const std::vector<IndexRow>& rows) {
    const std::string title = "Rescue of " + std::to_string(rows.size()) +
                              (rows.size() == 1 ? " tape" : " tapes");
    std::string html = PageHead(title) +
                       "<table>\n<tr><th>recording</th><th>files found</th>"
                       "<th>damaged files</th><th>status</th></tr>\n";
    for (const IndexRow& row : rows) {
        const TapeSummary& tape = row.Tape;
        const std::string name = EscapedText(tape.Recording);
        const std::string link =
            row.Page.empty()
                ? name
                : Element("a", name, "href=\"" + EscapedText(LinkTarget(row.Page)) + "\"");
        html += "<tr>" + Element("td", link) + Number(tape, tape.Files) +
                Number(tape, tape.DamagedFiles) + Element("td", EscapedText(tape.Status)) +
                "</tr>\n";
    }
    return html + "</table>\n</body>\n</html>\n";
}

bool WriteBoxIndex(const std::string& path, const std::vector<IndexRow>& rows,
                   StepReport& report) {
    return RunStepFrame("Write index", report, [&] {
        const std::string page = BoxIndexPage(rows);
        OutputFile output(path);
        output.Write(page.data(), page.size());
        output.Commit();
        report.AddLine(BulletLine("Wrote the index " + FileNameToText(path)));
    });
}
