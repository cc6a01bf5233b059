/*
 * Converts a Markdown man page into roff man macros. markdownToRoff parses the UTF-8 input into a
 * Document with only fenced code blocks enabled, then a Writer walks the document's elements and
 * appends macros and text to one output string. Block elements become .TH, .SH, .SS, .PP, .RS,
 * .nf, .IP and .TP requests, and inline elements become escaped text with \fB and \fI font
 * changes. Text is taken from the document's UTF-16 source ranges, turned into UTF-8 and
 * entity-decoded before roff escaping. The afterTag_ flag is set by headings and list items and
 * cleared by the next paragraph, so that paragraph gets no .PP of its own.
 */
#include "roff_writer.h"

#include <charconv>
#include <cstdint>

#include "markdown/block_parser.h"
#include "markdown/document.h"
#include "markdown/utf_conversion.h"

namespace quippa::man {

namespace {

using markdown::Document;
using markdown::Element;
using markdown::ElementType;

std::string toUTF8(std::u16string_view text) {
    std::string out;
    markdown::appendUTF16AsUTF8(text, out);
    return out;
}

// Code points above 0xFFFF are split into a surrogate pair so the shared UTF-16 converter can
// encode them. For example 0x1F600 gives 0xF600 after subtracting 0x10000, which becomes D83D and
// DE00.
void appendCodePoint(std::uint32_t c, std::string& out) {
    std::u16string unit;
    if (c >= 0x10000) {
        unit += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        unit += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        unit += static_cast<char16_t>(c);
    }
    markdown::appendUTF16AsUTF8(unit, out);
}

// The parsers leave the HTML escapes of body text in place; a man page wants the characters.
std::string decodeEntities(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        // Only an '&' followed by a ';' at most 10 characters later is tried as an entity. Any
        // other character, including an '&' with no such ';', is copied unchanged.
        if (end == std::string_view::npos || end - i > 10) {
            out += text[i];
            continue;
        }
        // The name excludes both the '&' and the ';', e.g. "#x41" for "&#x41;".
        const std::string_view name = text.substr(i + 1, end - i - 1);
        std::uint32_t code = 0;
        if (name == "amp")
            code = '&';
        else if (name == "lt")
            code = '<';
        else if (name == "gt")
            code = '>';
        else if (name == "quot")
            code = '"';
        else if (name == "apos")
            code = '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            // from_chars reads as many digits as it can. With no digits or on overflow it leaves
            // code at 0. Any trailing characters up to the ';' are dropped along with the entity.
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        }
        // Code 0 covers unknown names, unparsable numbers and "&#0;". Only the '&' is copied and
        // scanning resumes at the next character, so the rest of the text passes through as it is.
        if (code == 0) {
            out += text[i];
            continue;
        }
        appendCodePoint(code, out);
        // Jumps to the ';', and the loop's increment then steps past it.
        i = end;
    }
    return out;
}

// Text made safe for roff: backslashes and hyphens escaped, and no line that
// starts with a control character.
std::string escapeText(std::string_view text) {
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        // The zero-width \& keeps a '.' or '\'' at the start of a line from being read as a roff
        // request. Each piece of text is treated as starting a line.
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        // Only a newline makes the next character a line start.
        lineStart = c == '\n';
    }
    return out;
}

class Writer {
public:
    // Only references are kept, so the document and the page info must outlive the writer.
    // markdownToRoff holds both for the whole call.
    Writer(const Document& document, const PageInfo& info) : document_(document), info_(info) {}

    // The output accumulates in out_ and is never cleared, so a second call would append the page
    // again.
    std::string write() {
        for (const Element* element : document_.elements()) writeBlock(*element);
        return out_;
    }

private:
    std::string text(const Element& element) const {
        return decodeEntities(toUTF8(document_.text(element.range())));
    }

    // Ensures that a macro begins on a fresh line without adding a blank line after text that
    // already ended with a newline.
    void startLine() {
        if (!out_.empty() && out_.back() != '\n') out_ += '\n';
    }

    void macro(std::string_view line) {
        startLine();
        out_ += line;
        out_ += '\n';
    }

    // Inline content of a block, as escaped roff text with font changes.
    std::string inlines(const Element& parent) const {
        std::string out;
        for (const Element* child : parent.children()) out += inline_(*child);
        return out;
    }

    std::string inline_(const Element& element) const {
        switch (element.type()) {
            case ElementType::None:
                // A zero-length text run stands for a source line break and becomes a newline.
                // Other runs are decoded and then escaped.
                return element.range().length == 0 ? "\n" : escapeText(text(element));
            case ElementType::Entity:
                return escapeText(decodeEntities(toUTF8(element.stringValue().value_or(u""))));
            case ElementType::Strong:
            case ElementType::CodeSpan:
                // Code spans and strong text are both set in bold. \fR returns to roman at the end
                // of the run.
                return "\\fB" + inlines(element) + "\\fR";
            case ElementType::Em:
                return "\\fI" + inlines(element) + "\\fR";
            case ElementType::LineBreak:
                return "\n.br\n";
            case ElementType::Link: {
                const std::string label = inlines(element);
                const std::string target = escapeText(toUTF8(element.href().value_or(u"")));
                return label == target ? label : label + " <" + target + ">";
            }
            case ElementType::MailTo:
                return escapeText(toUTF8(element.href().value_or(u"")));
            default:
                return inlines(element);
        }
    }

    void writeBlock(const Element& element) {
        switch (element.type()) {
            case ElementType::Header:
                writeHeader(element);
                break;
            case ElementType::Paragraph:
                // The first paragraph after a heading or list item continues it without a
                // paragraph break.
                if (!afterTag_) macro(".PP");
                afterTag_ = false;
                out_ += trimmed(inlines(element));
                break;
            case ElementType::CodeBlock: {
                macro(".PP");
                macro(".RS 4");
                macro(".nf");
                // Each child is one source line of the code, or a zero-length line break. The
                // lines are printed unfilled and indented 4.
                for (const Element* child : element.children())
                    out_ += child->range().length == 0 ? "\n" : escapeText(text(*child));
                macro(".fi");
                macro(".RE");
                break;
            }
            case ElementType::BulletedList:
            case ElementType::NumberedList:
                writeList(element);
                break;
            case ElementType::Blockquote:
                macro(".RS 4");
                for (const Element* child : element.children()) writeBlock(*child);
                macro(".RE");
                break;
            // A horizontal rule becomes only a paragraph break.
            case ElementType::HorizontalRule:
                macro(".PP");
                break;
            // Other block types produce no output.
            default:
                break;
        }
    }

    void writeHeader(const Element& element) {
        // A level 1 heading is the page title, level 2 becomes a section, and any deeper level
        // becomes a sub-section.
        if (element.level() == 1) {
            writeTitle(inlinesAsPlainText(element));
        } else if (element.level() == 2) {
            macro(".SH \"" + inlinesAsPlainText(element) + "\"");
        } else {
            macro(".SS \"" + inlinesAsPlainText(element) + "\"");
        }
        afterTag_ = true;
    }

    // Collects the text runs only, dropping the font changes of emphasis or code and applying no
    // roff escaping.
    std::string inlinesAsPlainText(const Element& element) const {
        std::string out;
        for (const Element* child : element.children()) {
            if (child->type() == ElementType::None)
                out += text(*child);
            else
                out += inlinesAsPlainText(*child);
        }
        return out;
    }

    // "name(section) -- summary": the title line and the NAME section.
    void writeTitle(const std::string& heading) {
        // "quippa(1) -- ask" gives open 6, close 8 and dash 10, so the name is "quippa", the
        // section "1" and the summary starts at 13. Without '(' the name and the section both
        // become the whole heading, because npos + 1 wraps to 0. Without "--" the summary is
        // empty.
        const std::size_t open = heading.find('(');
        const std::size_t close = heading.find(')', open);
        const std::size_t dash = heading.find("--", close);
        const std::string name = heading.substr(0, open);
        const std::string section = heading.substr(open + 1, close - open - 1);
        std::string upper = name;
        // Only ASCII letters are upper-cased. Other bytes, including UTF-8 sequences, pass
        // through.
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        // The .TH arguments are the title, section, date, version and manual name.
        macro(".TH \"" + escapeText(upper) + "\" \"" + section + "\" \"" + info_.date + "\" \"" +
              info_.version + "\" \"User Commands\"");
        macro(".SH \"NAME\"");
        const std::size_t summaryStart = dash == std::string::npos
                                             ? std::string::npos
                                             : heading.find_first_not_of(' ', dash + 2);
        const std::string summary =
            summaryStart == std::string::npos ? "" : heading.substr(summaryStart);
        // This writes the NAME line as "name \- summary", or the name alone when trimming removes
        // an empty summary's trailing blanks.
        out_ += trimmed(escapeText(name) + " \\- " + escapeText(summary));
    }

    void writeList(const Element& list) {
        // Every item is counted, including tagged ones, so numbered items keep their source
        // positions.
        int number = 0;
        for (const Element* item : list.children()) {
            ++number;
            const Element* first = item->children().first();
            // A paragraph inside a loose item holds the inline content.
            const Element& content =
                first && first->type() == ElementType::Paragraph ? *first : *item;
            // writeTaggedItem writes a .TP only when it succeeds. Otherwise the item gets an .IP
            // with "1." at width 4, or a bullet at width 2.
            if (!writeTaggedItem(list, content)) {
                macro(list.type() == ElementType::NumberedList
                          ? ".IP " + std::to_string(number) + ". 4"
                          : ".IP \\(bu 2");
                out_ += trimmed(inlines(content));
            }
            // Blocks after the first paragraph of an item (code, nested lists).
            if (&content != item) {
                afterTag_ = true;
                for (const Element* child = first->nextSibling(); child;
                     child = child->nextSibling())
                    writeBlock(*child);
                afterTag_ = false;
            }
        }
        // Closes the list with one paragraph break and marks the next paragraph as already
        // separated.
        macro(".PP");
        afterTag_ = true;
    }

    // "`--option` *ARG*: what it does": the inlines before the first colon are
    // the tag, the rest the paragraph. Only bullet items that start with code or bold.
    bool writeTaggedItem(const Element& list, const Element& content) {
        // Builds the tag from the inline elements and the text runs up to the first colon found in
        // a plain text run. Colons inside code or bold therefore stay in the tag. For "`--level`
        // *N*: sets", the tag is \fB\-\-level\fR followed by \fIN\fR, and " sets" is the body.
        const Element* first = content.children().first();
        if (list.type() != ElementType::BulletedList || !first ||
            (first->type() != ElementType::CodeSpan && first->type() != ElementType::Strong))
            return false;
        std::string tag;
        for (const Element* child = first; child; child = child->nextSibling()) {
            if (child->type() != ElementType::None) {
                tag += inline_(*child);
                continue;
            }
            const std::string run = text(*child);
            const std::size_t colon = run.find(':');
            const std::size_t lineEnd = run.find('\n');
            if (colon == std::string::npos || lineEnd < colon) {
                // A line break before any colon means the tag would span lines, so the item falls
                // back to .IP. Nothing has been written yet at this point.
                if (lineEnd != std::string::npos) return false;
                tag += escapeText(run);
                continue;
            }
            macro(".TP");
            out_ += trimmed(tag + escapeText(run.substr(0, colon)));
            // The text after the colon, together with every later inline, forms the indented
            // paragraph.
            std::string body = escapeText(run.substr(colon + 1));
            for (const Element* rest = child->nextSibling(); rest; rest = rest->nextSibling())
                body += inline_(*rest);
            out_ += trimmed(body);
            return true;
        }
        // No plain run held a colon, so the caller writes an ordinary item.
        return false;
    }

    // Running text without surrounding blanks and without the indentation of
    // its continuation lines, which roff would take as a break; ends a line.
    static std::string trimmed(std::string_view text) {
        std::string out;
        bool lineStart = true;
        for (const char c : text) {
            // Leading spaces and newlines of every line are skipped, so blank lines disappear too.
            // "a\n  b  \n" becomes "a\nb\n".
            if (lineStart && (c == ' ' || c == '\n')) continue;
            out += c;
            lineStart = c == '\n';
        }
        while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
        // Empty text stays empty, so no blank line is produced.
        return out.empty() ? out : out + "\n";
    }

    const Document& document_;
    const PageInfo& info_;
    std::string out_;
    bool afterTag_ = false;  // the next paragraph continues a heading or list item
};

}  // namespace

std::string markdownToRoff(std::string_view markdown, const PageInfo& info) {
    // Only fenced code blocks are enabled, and other Markdown extensions stay off.
    markdown::BlockParser parser(markdown::ExtensionFencedCodeBlocks);
    // The parser works on UTF-16, and the element ranges that text() reads index this decoded
    // string.
    const std::unique_ptr<Document> document = parser.parseMarkdown(markdown::decodeUTF8(markdown));
    return Writer(*document, info).write();
}

}  // namespace quippa::man
