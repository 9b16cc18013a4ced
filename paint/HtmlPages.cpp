/*
 * Builds the HTML index of a set of highlighted files as one string, with a link per entry and a
 * closing line of counts. Link targets are percent-encoded by UrlPath first and then appended as
 * HTML text, like the titles, paths and language names.
 */
#include "paint/HtmlPages.h"

#include "paint/TextWriters.h"

namespace quill {

std::string UrlPath(std::string_view path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : path) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~' || c == '/') {
      out += ch;
    } else {
      // Works byte by byte, so the path needs no known encoding: byte C3 becomes "%C3", and a
      // literal '%' becomes "%25". The unsigned copy keeps c >> 4 within 0 to 15 for bytes above
      // 7F.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string HtmlIndexPage(std::string_view title, const std::vector<THtmlIndexEntry>& entries,
                          size_t skipped, size_t failed) {
  std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
  AppendHtmlText(out, title);
  out +=
      "</title>\n<style>\nbody { font-family: sans-serif; margin: 1em 2em; }\n"
      "li { font-family: \"Courier New\", \"Liberation Mono\", monospace; }\n"
      ".qp-language { color: #808080; }\n</style>\n</head>\n<body>\n<h1>";
  AppendHtmlText(out, title);
  out += "</h1>\n<ul>\n";
  for (const THtmlIndexEntry& e : entries) {
    out += "<li><a href=\"";
    AppendHtmlText(out, UrlPath(e.page));
    out += "\">";
    AppendHtmlText(out, e.path);
    out += "</a> <span class=\"qp-language\">";
    AppendHtmlText(out, e.language);
    out += "</span></li>\n";
  }
  out += "</ul>\n<p>" + std::to_string(entries.size()) +
         (entries.size() == 1 ? " page" : " pages") + ", " + std::to_string(skipped) +
         (skipped == 1 ? " file" : " files") + " skipped (no language claims them), " +
         std::to_string(failed) + " failed.</p>\n</body>\n</html>\n";
  return out;
}

}  // namespace quill
