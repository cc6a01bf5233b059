/*
 * Renders a document's element tree as an HTML fragment, either as UTF-16 or transcoded to UTF-8
 * while it is written. A Writer template, built over either output class, walks the top-level
 * elements: top-level raw HTML is copied as it stands, and every other element gets its opening
 * tag, then its children, then its closing tag, recursing into nested elements. Body text is
 * copied from the document by range with no escaping here; only attribute values are escaped, and
 * e-mail addresses are written as randomly mixed character references. The three public methods
 * differ only in the output they build and in whether each top-level element gets its own string.
 */
#include "html_generator.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "utf_conversion.h"

namespace quippa::markdown {

namespace {

// Output in UTF-16: text is appended as it is.
class UTF16Output {
public:
    // The capacity is counted in UTF-16 units; take moves the string out, so it is called once,
    // after all writing.
    explicit UTF16Output(std::size_t capacity) { html_.reserve(capacity); }
    void append(std::u16string_view text) { html_.append(text); }
    void appendASCII(std::string_view text) { html_.append(text.begin(), text.end()); }
    std::u16string take() { return std::move(html_); }

private:
    std::u16string html_;
};

// Output in UTF-8: text is transcoded as it is appended, straight into a buffer
// that grows only when a piece might not fit (3 bytes per unit at most).
class UTF8Output {
public:
    // The buffer is resized rather than reserved, because bytes are written through data() past
    // used_. Only the first used_ bytes hold output, and take trims the rest.
    explicit UTF8Output(std::size_t capacity) { html_.resize(capacity); }
    void append(std::u16string_view text) {
        // A BMP unit needs at most 3 UTF-8 bytes, and a surrogate pair needs 4 for its 2 units, so
        // 10 units never need more than 30 bytes.
        makeRoom(text.size() * 3);
        used_ =
            static_cast<std::size_t>(writeUTF16AsUTF8(text, html_.data() + used_) - html_.data());
    }
    void appendASCII(std::string_view text) {
        makeRoom(text.size());
        std::memcpy(html_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }
    std::string take() {
        html_.resize(used_);
        return std::move(html_);
    }

private:
    void makeRoom(std::size_t bytes) {
        // The buffer doubles, or grows to exactly what is needed when doubling is not enough: size
        // 100, used 90 and 30 bytes needed resize to max(200, 120) = 200.
        if (html_.size() - used_ < bytes) html_.resize(std::max(html_.size() * 2, used_ + bytes));
    }

    std::string html_;
    std::size_t used_ = 0;
};

std::mt19937& randomSource() {
    // Each thread gets its own generator, seeded once on its first use, so threads never share its
    // state.
    thread_local std::mt19937 source{std::random_device{}()};
    return source;
}

unsigned uniformBelow(unsigned bound) {
    // Both ends are inclusive, so uniformBelow(2) yields 0 or 1 and uniformBelow(100) yields 0 to
    // 99.
    return std::uniform_int_distribution<unsigned>(0, bound - 1)(randomSource());
}

template <class Output>
class Writer {
public:
    // Only references are held, so the document and the output must outlive the writer.
    Writer(const Document& document, Output& output) : document_(document), output_(output) {}

    void writeDocument() {
        for (const Element* element : document_.elements()) writeTopLevelElement(*element);
    }

    void writeTopLevelElement(const Element& element) {
        // Top-level raw HTML is copied unchanged, with no tags and no newline added around it.
        if (element.type() == ElementType::HTML)
            output_.append(document_.text(element.range()));
        else
            writeElement(element);
    }

private:
    void writeElement(const Element& element) {
        writeOpening(element);
        for (const Element* child : element.children()) {
            switch (child->type()) {
                case ElementType::None:
                    // A text child with an empty range stands for a line break in the source and
                    // becomes a newline.
                    if (child->range().length == 0)
                        output_.appendASCII("\n");
                    else
                        output_.append(document_.text(child->range()));
                    break;
                case ElementType::HTML:
                    output_.append(document_.text(child->range()));
                    break;
                default:
                    // The recursion goes as deep as the element tree does.
                    writeElement(*child);
                    break;
            }
        }
        writeClosing(element);
    }

    // The level is written in decimal: level 2 gives "<h2>" here and "</h2>\n" when closing.
    void writeLevel(std::string_view prefix, std::uint64_t level, std::string_view suffix) {
        output_.appendASCII(prefix);
        output_.appendASCII(std::to_string(level));
        output_.appendASCII(suffix);
    }

    // Only "&" and the double quote are escaped, because every value is written between double
    // quotes; the text between them is appended in runs, so "a&b" goes out as "a", "&amp;", "b".
    // An absent value writes nothing, which leaves an empty attribute such as alt="".
    void writeAttribute(std::optional<std::u16string_view> value) {
        if (!value) return;
        std::u16string_view text = *value;
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c != u'&' && c != u'"') continue;
            output_.append(text.substr(start, i - start));
            output_.appendASCII(c == u'&' ? "&amp;" : "&quot;");
            start = i + 1;
        }
        output_.append(text.substr(start));
    }

    // The returned views point at string literals, so they stay valid after the call; any other
    // alignment gets a bare tag.
    static std::string_view alignmentAttribute(TableCellAlignment alignment, bool header) {
        switch (alignment) {
            case TableCellAlignment::Center:
                return header ? "<th align='center'>" : "<td align='center'>";
            case TableCellAlignment::Left:
                return header ? "<th align='left'>" : "<td align='left'>";
            case TableCellAlignment::Right:
                return header ? "<th align='right'>" : "<td align='right'>";
            default:
                return header ? "<th>" : "<td>";
        }
    }

    // Each character as a decimal or hexadecimal reference, or now and then as
    // itself, so that simple address harvesters do not find it. The at sign is
    // always a reference. A character outside the BMP is encoded as one code point.
    void writeEncodedAddress(std::u16string_view prefix, std::u16string_view address) {
        // The prefix is joined to the address so that "mailto:" is disguised in the same way as
        // the address.
        std::u16string text(prefix);
        text += address;
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::uint32_t codePoint = text[i];
            std::size_t units = 1;
            // Only a high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate is written as its own unit value.
            if (codePoint >= 0xD800 && codePoint < 0xDC00 && i + 1 < text.size() &&
                text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                units = 2;
            }
            // A decimal or hexadecimal reference, or (for one in ten) the character itself.
            int form = 2;
            // The at sign draws only between the decimal and the hexadecimal form, half each, so
            // it is never written literally.
            if (codePoint == u'@') {
                form = static_cast<int>(uniformBelow(2));
            } else {
                const unsigned r = uniformBelow(100);
                // Draws 0–44 choose decimal (45%), 45–89 hexadecimal (45%) and 90–99 the literal
                // character (10%).
                form = r < 45 ? 0 : r < 90 ? 1 : 2;
            }
            if (form == 2) {
                output_.append(std::u16string_view(text).substr(i, units));
            } else {
                // The digits are built backwards from the end of the buffer. The largest code
                // point, 0x10FFFF, has 7 decimal digits, so 16 bytes suffice. For "@" (64) the
                // result is "&#64;" or "&#x40;".
                char buffer[16];
                char* end = buffer + sizeof buffer;
                char* digits = end;
                const unsigned base = form == 0 ? 10 : 16;
                std::uint32_t value = codePoint;
                do {
                    *--digits = "0123456789abcdef"[value % base];
                    value /= base;
                } while (value > 0);
                output_.appendASCII(form == 0 ? "&#" : "&#x");
                output_.appendASCII(
                    std::string_view(digits, static_cast<std::size_t>(end - digits)));
                output_.appendASCII(";");
            }
            // Skips the low surrogate when a pair was written as one code point.
            i += units - 1;
        }
    }

    void writeOpening(const Element& element) {
        switch (element.type()) {
            case ElementType::Header:
                writeLevel("<h", element.level(), ">");
                break;
            case ElementType::Paragraph:
                output_.appendASCII("<p>");
                break;
            case ElementType::Blockquote:
                output_.appendASCII("<blockquote>\n");
                break;
            case ElementType::NumberedList:
                output_.appendASCII("<ol>\n");
                break;
            case ElementType::BulletedList:
                output_.appendASCII("<ul>\n");
                break;
            case ElementType::ListItem:
                output_.appendASCII("<li>");
                break;
            case ElementType::CodeBlock:
                // The language, when present, becomes the class attribute of the code element; the
                // pre and code pair is closed in writeClosing.
                if (element.language()) {
                    output_.appendASCII("<pre><code class=\"");
                    output_.append(*element.language());
                    output_.appendASCII("\">");
                } else {
                    output_.appendASCII("<pre><code>");
                }
                break;
            case ElementType::HorizontalRule:
                // Rules, line breaks, images, e-mail links and entities are written completely
                // here; writeClosing adds nothing for them.
                output_.appendASCII("\n<hr />\n");
                break;
            case ElementType::LineBreak:
                output_.appendASCII("<br />");
                break;
            case ElementType::Strikethrough:
                output_.appendASCII("<del>");
                break;
            case ElementType::Strong:
                output_.appendASCII("<strong>");
                break;
            case ElementType::Em:
                output_.appendASCII("<em>");
                break;
            case ElementType::CodeSpan:
                output_.appendASCII("<code>");
                break;
            case ElementType::Image:
                output_.appendASCII("<img src=\"");
                writeAttribute(element.href());
                output_.appendASCII("\" alt=\"");
                writeAttribute(element.stringValue());
                if (element.title()) {
                    output_.appendASCII("\" title=\"");
                    writeAttribute(element.title());
                }
                output_.appendASCII("\" />");
                break;
            case ElementType::Link:
                if (element.title()) {
                    output_.appendASCII("<a title=\"");
                    writeAttribute(element.title());
                    output_.appendASCII("\" href=\"");
                } else {
                    output_.appendASCII("<a href=\"");
                }
                writeAttribute(element.href());
                output_.appendASCII("\">");
                break;
            case ElementType::MailTo: {
                // A missing href yields an empty address, so only the encoded "mailto:" prefix is
                // written. The visible text is encoded afresh, so it is drawn differently from the
                // href.
                const std::u16string_view address = element.href().value_or(std::u16string_view());
                output_.appendASCII("<a href=\"");
                writeEncodedAddress(u"mailto:", address);
                output_.appendASCII("\">");
                writeEncodedAddress(u"", address);
                output_.appendASCII("</a>");
                break;
            }
            case ElementType::Entity:
                // An entity's text is appended as it stands, with no escaping.
                if (element.stringValue()) output_.append(*element.stringValue());
                break;
            case ElementType::Table:
                output_.appendASCII("<table>");
                break;
            case ElementType::TableHeader:
                // The header's closing also opens tbody, which only the table's closing closes;
                // the header's opening leaves thead and its row open.
                output_.appendASCII("<thead><tr>");
                break;
            case ElementType::TableHeaderCell:
                output_.appendASCII(alignmentAttribute(element.alignment(), true));
                break;
            case ElementType::TableRow:
                output_.appendASCII("<tr>");
                break;
            case ElementType::TableRowCell:
                output_.appendASCII(alignmentAttribute(element.alignment(), false));
                break;
            default:
                break;
        }
    }

    void writeClosing(const Element& element) {
        switch (element.type()) {
            case ElementType::Header:
                writeLevel("</h", element.level(), ">\n");
                break;
            case ElementType::Paragraph:
                output_.appendASCII("</p>\n");
                break;
            case ElementType::Blockquote:
                output_.appendASCII("</blockquote>\n");
                break;
            case ElementType::NumberedList:
                output_.appendASCII("</ol>\n");
                break;
            case ElementType::BulletedList:
                output_.appendASCII("</ul>\n");
                break;
            case ElementType::ListItem:
                output_.appendASCII("</li>\n");
                break;
            case ElementType::CodeBlock:
                output_.appendASCII("</code></pre>\n");
                break;
            case ElementType::Strikethrough:
                output_.appendASCII("</del>");
                break;
            case ElementType::Strong:
                output_.appendASCII("</strong>");
                break;
            case ElementType::Em:
                output_.appendASCII("</em>");
                break;
            case ElementType::CodeSpan:
                output_.appendASCII("</code>");
                break;
            case ElementType::Link:
                output_.appendASCII("</a>");
                break;
            case ElementType::Table:
                // This closes the tbody that was opened when the table header closed.
                output_.appendASCII("</tbody></table>");
                break;
            case ElementType::TableHeader:
                output_.appendASCII("</tr></thead><tbody>");
                break;
            case ElementType::TableHeaderCell:
                output_.appendASCII("</th>");
                break;
            case ElementType::TableRow:
                output_.appendASCII("</tr>");
                break;
            case ElementType::TableRowCell:
                output_.appendASCII("</td>");
                break;
            default:
                break;
        }
    }

    const Document& document_;
    Output& output_;
};

std::size_t initialCapacity(const Document& document) {
    // Guesses the output as 25% longer than the markdown, so 1000 units of markdown reserve 1250.
    // The same number counts UTF-16 units for one output and bytes for the other.
    return static_cast<std::size_t>(static_cast<double>(document.markdown().size()) * 1.25);
}

}  // namespace

std::u16string HTMLGenerator::generateHTML(const Document& document) const {
    UTF16Output output(initialCapacity(document));
    // The temporary writer lives until the end of the statement, while the output it filled
    // remains for take.
    Writer<UTF16Output>(document, output).writeDocument();
    return output.take();
}

std::string HTMLGenerator::generateUTF8HTML(const Document& document) const {
    UTF8Output output(initialCapacity(document));
    Writer<UTF8Output>(document, output).writeDocument();
    return output.take();
}

std::vector<std::u16string> HTMLGenerator::generateBlockHTML(const Document& document) const {
    std::vector<std::u16string> blocks;
    blocks.reserve(document.elements().size());
    for (const Element* element : document.elements()) {
        // Each block starts with an empty output, since its size is not known in advance; a new
        // writer is made per block, and only the top-level element it is given is written.
        UTF16Output output(0);
        Writer<UTF16Output>(document, output).writeTopLevelElement(*element);
        blocks.push_back(output.take());
    }
    return blocks;
}

}  // namespace quippa::markdown
