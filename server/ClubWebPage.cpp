// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ClubWebPage.h"

#include "core/ClubTables.h"
#include "core/Rounding.h"
#include "server/ClubInfo.h"
#include "server/ClubRules.h"
#include "server/ClubWire.h"

#include <QString>

#include <vector>

namespace vexil::club {

namespace {

// Builds the club's public page as one HTML string, reading the store anew on each call.
// ClubWebPage writes the head, then appends what News, WorldTop, Rating and Chat return: each
// reads the store itself and gives back a complete section, or nothing for news that is switched
// off or empty. Text from the store goes through HtmlText before it enters the markup, with Spaced
// applied first to the game's tokens. Titles, ids and column heads go in raw, so they must stay
// literals.
constexpr int RowsShown = 10;
// Chat messages are records in a table of their own, so Chat reads them with the same TopRecords
// call as the world tables.
constexpr long long ChatTable = ChatTableId;

// The game's tokens carry "_" for a space; the page shows what the game shows.
std::string Spaced(std::string text)
{
    // Going byte by byte cannot split a UTF-8 letter, because "_" never occurs inside a multi-byte
    // sequence. A genuine underscore becomes a space as well.
    for (char &c : text) {
        if (c == '_')
            c = ' ';
    }
    return text;
}

// A place or country the game leaves empty is sent as "#".
bool Present(const std::string &text)
{
    return !text.empty() && text != "#";
}

// The country of a record: a name as the game sent it; the code form ("1-001") is the game's
// flag index and means nothing as text.
std::string Whereabouts(const std::string &city, const std::string &country)
{
    std::string where = Present(city) ? Spaced(city) : std::string();
    // Present comes first so that country[0] is read only from non-empty text. "Riga" with
    // "Latvia" gives "Riga, Latvia", "Riga" with "1-001" gives "Riga", and "#" with "Latvia" gives
    // "Latvia" without a leading comma.
    if (Present(country) && !(country[0] >= '0' && country[0] <= '9'))
        where += (where.empty() ? "" : ", ") + Spaced(country);
    return where;
}

// Escapes the text but not cls, which must be a literal; a null cls leaves the attribute out.
std::string Cell(const std::string &text, const char *cls = nullptr)
{
    return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : std::string()) + ">"
         + HtmlText(text) + "</td>";
}

// Only the cells are escaped, through Cell; id, heads and empty are inserted as they are. Rows
// must have as many cells as there are heads, since nothing here pads or checks them.
std::string Table(const char *id, const std::vector<std::string> &heads,
                  const std::vector<std::vector<std::string>> &rows, const char *empty)
{
    // The paragraph takes the id the table would have had, so a lookup by id finds one or the
    // other.
    if (rows.empty())
        return std::string("<p class=\"empty\" id=\"") + id + "\">" + empty + "</p>\n";
    std::string html = std::string("<table id=\"") + id + "\">\n<thead><tr>";
    for (const std::string &h : heads)
        html += "<th>" + h + "</th>";
    html += "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string> &row : rows) {
        html += "<tr>";
        // The first and last columns hold the numbers in both callers, so they get the class that
        // aligns right and shrinks to fit.
        for (std::size_t i = 0; i < row.size(); ++i)
            html += Cell(row[i], i == 0 || i + 1 == row.size() ? "num" : nullptr);
        html += "</tr>\n";
    }
    return html + "</tbody></table>\n";
}

std::string WorldTop(ClubStore &store, long long gid, const char *id, const char *title, bool paused)
{
    std::string html = std::string("<section>\n<h2>") + title + "</h2>\n";
    // A pause returns before the store is queried, so stored results stay hidden rather than shown
    // as an empty table.
    if (paused)
        return html + "<p class=\"empty\">Мировая десятка на перерыве.</p>\n</section>\n";
    std::vector<std::vector<std::string>> rows;
    // The place printed is the record's own Place, not a count of rows as in Rating.
    for (const RecordEntry &e : store.TopRecords(gid, RowsShown))
        rows.push_back({std::to_string(e.Place), Spaced(e.Nick), Whereabouts(e.City, e.Country),
                        std::to_string(e.Score)});
    return html + Table(id, {"Место", "Игрок", "Откуда", "Очки"}, rows, "Пока ни одного результата.")
         + "</section>\n";
}

std::string Rating(ClubStore &store)
{
    std::vector<std::vector<std::string>> rows;
    // Counts rows in the order ClubTop returns them, so two members with equal ratings still get
    // different places.
    int place = 0;
    for (const TopMember &m : store.ClubTop(GameKey, RowsShown))
        rows.push_back({std::to_string(++place), Spaced(m.Nick), Whereabouts(m.City, m.Country1),
                        // Whole, as the game shows a rating.
                        std::to_string(RoundHalfEven(static_cast<Extended>(m.Rating)))});
    return "<section>\n<h2>Рейтинг клуба</h2>\n"
         + Table("rating", {"Место", "Член клуба", "Откуда", "Рейтинг"}, rows, "В рейтинге пока никого нет.")
         + "</section>\n";
}

std::string Chat(ClubStore &store, bool paused)
{
    std::string html = "<section>\n<h2>Чат</h2>\n";
    if (paused)
        return html + "<p class=\"empty\">Чат на перерыве.</p>\n</section>\n";
    const std::vector<RecordEntry> messages = store.TopRecords(ChatTable, RowsShown);
    if (messages.empty())
        return html + "<p class=\"empty\" id=\"chat\">Сообщений пока нет.</p>\n</section>\n";
    html += "<ol id=\"chat\" class=\"chat\">\n";
    for (const RecordEntry &m : messages) {
        // Score becomes the item's number in the markup only: list-style: none in Style hides the
        // list markers.
        html += "<li value=\"" + std::to_string(m.Score) + "\"><div class=\"who\"><b>" + HtmlText(Spaced(m.Nick))
              + "</b>";
        // With an empty country Whereabouts returns the city alone, or nothing if that is absent
        // too, and then no span is written.
        const std::string where = Whereabouts(m.City, "");
        if (!where.empty())
            html += " <span class=\"where\">" + HtmlText(where) + "</span>";
        if (Present(m.R09))
            html += " <span class=\"when\">" + HtmlText(Spaced(m.R09)) + "</span>";
        html += "</div><div class=\"text\">" + HtmlText(Spaced(m.R10)) + "</div></li>\n";
    }
    return html + "</ol>\n</section>\n";
}

std::string News(ClubStore &store)
{
    // Only an exact "Y" shows the news; an unset setting or any other value, "y" included, drops
    // the whole section.
    if (store.Setting(setting::NewsShow).value_or("") != "Y")
        return {};
    const std::string text = store.Setting(setting::NewsText).value_or("");
    if (text.empty())
        return {};
    std::string html = "<section class=\"news\">\n<h2>Новости клуба</h2>\n<p id=\"news\">" + HtmlText(text) + "</p>\n";
    // rfind with position 0 is a starts-with test, and it is case-sensitive. A path such as
    // "/play/" passes; one starting with "//" does not, because a browser reads it as another
    // host. A rejected link leaves the news text in place without an anchor.
    const std::string link = store.Setting(setting::NewsLink).value_or("");
    // Only web addresses become links: anything else could run script in the reader's page.
    if (link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0 || (link.size() > 1 && link[0] == '/'
                                                                            && link[1] != '/')) {
        std::string caption = store.Setting(setting::NewsCaption).value_or("");
        if (caption.empty())
            caption = "Подробнее";
        html += "<p><a href=\"" + HtmlText(link) + "\">" + HtmlText(caption) + "</a></p>\n";
    }
    return html + "</section>\n";
}

// Goes into the head unescaped, with its own style tags. The class names must match those written
// by the functions above.
constexpr char Style[] = R"(<style>
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 0 auto; max-width: 46em; padding: 0.5em 0.8em;
       background: #f7f4ea; color: #222; line-height: 1.35; }
h1 { font-size: 1.5em; margin: 0.4em 0; color: #800000; }
h2 { font-size: 1.15em; margin: 1.2em 0 0.4em; color: #000080; }
section { margin-bottom: 1em; }
.news { background: #ffe8e8; border-radius: 6px; padding: 0.1em 0.8em; }
table { border-collapse: collapse; width: 100%; background: #fff; }
th, td { padding: 0.3em 0.4em; border-bottom: 1px solid #ddd; text-align: left; overflow-wrap: anywhere; }
th { background: #c8c8ff; font-weight: normal; white-space: nowrap; overflow-wrap: normal; }
td.num { text-align: right; white-space: nowrap; width: 1%; }
.chat { list-style: none; padding: 0; margin: 0; }
.chat li { background: #fff; margin: 0 0 0.4em; padding: 0.4em 0.6em; border-left: 4px solid #c8c8ff; }
.where, .when { color: #666; font-size: 0.85em; }
.text { overflow-wrap: anywhere; }
.empty { color: #666; }
@media (max-width: 30em) { body { font-size: 0.95em; padding: 0.3em; } th, td { padding: 0.25em 0.2em; } }
</style>
)";

} // namespace

// A single pass over the input, so the "&" of an entity just written is never escaped again: "<b>"
// becomes "&lt;b&gt;". Call it once per text, as a second call would turn "&lt;" into "&amp;lt;".
std::string HtmlText(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string ClubWebPage(ClubStore &store)
{
    // Only "1" pauses; an unset setting means running. This flag covers all three world tables,
    // while the rating has no pause.
    const bool topPaused = store.Setting(setting::PauseTop).value_or("") == "1";
    const bool chatPaused = store.Setting(setting::PauseChat).value_or("") == "1";
    std::string html = "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>Клуб «ОРБИС ИГР» — Вексилы</title>\n";
    html += Style;
    html += "</head>\n<body>\n<h1>Клуб «ОРБИС ИГР»</h1>\n"
            "<p>Клуб игры Vexil: вступите в него в окне «Аккаунт» игры.</p>\n"
            "<p>На телефоне, планшете или в любом браузере: <a href=\"/play/\">играть в браузере</a>.</p>\n";
    html += News(store);
    html += WorldTop(store, WorldTopTableId, "top48", "Мировая десятка", topPaused);
    html += WorldTop(store, MobileTopTableId, "top148", "Мировая десятка мобильной версии", topPaused);
    html += WorldTop(store, RatedTopTableId, "top348", "Мировая десятка рейтинговых игр", topPaused);
    html += Rating(store);
    html += Chat(store, chatPaused);
    html += "</body></html>\n";
    return html;
}

} // namespace vexil::club
