/*
 * Parses an XML property list into nested QVariant values by walking a QXmlStreamReader token by
 * token. PropertyListReader::read chooses how the bytes reach the reader. Parser::document then
 * checks for the optional plist wrapper and hands the root element to value. value dispatches on
 * the element name and recurses through array and dictionary, carrying a depth count. Every step
 * returns an empty optional on failure, and the first reason given to fail is the one kept, so
 * error can report it with the stream's line number.
 */
#include "property_list_reader.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>

namespace quippa {

namespace {

// Deeper nesting than any library file needs; the limit keeps a hostile file
// from exhausting the stack.
constexpr int MaximumDepth = 256;

class Parser {
public:
    // The reader is borrowed, not owned. It must outlive the parser and already hold all of the
    // data.
    explicit Parser(QXmlStreamReader& xml) : m_xml(xml) {}

    // Two forms are accepted: a root wrapped in plist, whose value starts at depth 1, and a bare
    // value as the root at depth 0. In both, exactly one value and then the end of the document
    // must follow.
    std::optional<QVariant> document() {
        if (!nextSignificant() || !m_xml.isStartElement()) return fail(QStringLiteral("no root"));
        std::optional<QVariant> root;
        if (m_xml.name() == u"plist") {
            // A failing nextSignificant has already recorded its reason or left a stream error, so
            // no new reason is given here.
            if (!nextSignificant()) return std::nullopt;
            if (!m_xml.isStartElement()) return fail(QStringLiteral("empty plist"));
            root = value(1);
            if (!root) return std::nullopt;
            if (!nextSignificant() || !m_xml.isEndElement())
                return fail(QStringLiteral("more than one value in plist"));
        } else {
            root = value(0);
            if (!root) return std::nullopt;
        }
        if (!nextSignificant() || !m_xml.isEndDocument())
            return fail(QStringLiteral("content after the root value"));
        return root;
    }

    // The stream's own error wins, since malformed XML stops nextSignificant at an Invalid token
    // without recording a reason of its own.
    QString error() const {
        if (m_xml.hasError())
            return QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(m_xml.errorString());
        return QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(m_error);
    }

private:
    // Keeps only the first reason. An inner failure, such as unexpected text inside an array, is
    // not replaced by the outer "unterminated array" as the failure unwinds. Returns nullopt so
    // callers can write return fail(...).
    std::nullopt_t fail(const QString& reason) {
        if (m_error.isEmpty()) m_error = reason;
        return std::nullopt;
    }

    // Moves to the next element start or end, the end of the document or an
    // error, skipping the prolog, comments and whitespace. Stray text fails.
    bool nextSignificant() {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
                case QXmlStreamReader::StartElement:
                case QXmlStreamReader::EndElement:
                case QXmlStreamReader::EndDocument:
                    return true;
                case QXmlStreamReader::Characters:
                    if (!m_xml.isWhitespace()) {
                        fail(QStringLiteral("unexpected text"));
                        return false;
                    }
                    break;
                case QXmlStreamReader::EntityReference:
                    fail(QStringLiteral("unresolved entity"));
                    return false;
                case QXmlStreamReader::Invalid:
                    return false;
                default:  // declaration, document type, comments, instructions
                    break;
            }
        }
        // Running out of input with no stream error counts as success. The caller then sees that
        // the current token is not the one it wanted and reports its own reason.
        if (m_xml.hasError()) return false;
        return true;
    }

    std::optional<QString> text() {
        // Entity and CDATA text inside the element is merged into one string. A child element is a
        // stream error. The reader is left on the element's end tag, as value requires.
        QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError()) return std::nullopt;
        return content;
    }

    // The value whose start element is the current token; ends on its end element.
    std::optional<QVariant> value(int depth) {
        // A plist root is depth 1, so at most 256 levels of arrays and dicts fit before this
        // fails.
        if (depth > MaximumDepth) return fail(QStringLiteral("nested too deeply"));
        const QStringView name = m_xml.name();
        if (name == u"array") return array(depth);
        if (name == u"dict") return dictionary(depth);
        if (name == u"string") return wrap(text());
        if (name == u"integer") return integer();
        if (name == u"real") return real();
        if (name == u"true" || name == u"false") return boolean(name == u"true");
        if (name == u"date") return date();
        if (name == u"data") return data();
        return fail(QStringLiteral("unknown element <%1>").arg(name));
    }

    static std::optional<QVariant> wrap(const std::optional<QString>& content) {
        if (!content) return std::nullopt;
        return QVariant(*content);
    }

    std::optional<QVariant> array(int depth) {
        QVariantList list;
        while (nextSignificant()) {
            // An end element here can only be this array's own, since each nested value consumes
            // its own end tag.
            if (m_xml.isEndElement()) return list;
            if (!m_xml.isStartElement()) break;
            auto element = value(depth + 1);
            if (!element) return std::nullopt;
            list.append(*element);
        }
        return fail(QStringLiteral("unterminated array"));
    }

    std::optional<QVariant> dictionary(int depth) {
        QVariantMap map;
        while (nextSignificant()) {
            if (m_xml.isEndElement()) return map;
            if (!m_xml.isStartElement()) break;
            // Each entry is a key element followed by any value element. A repeated key keeps the
            // later value, since insert replaces.
            if (m_xml.name() != u"key") return fail(QStringLiteral("dict entry without a key"));
            const auto key = text();
            if (!key) return std::nullopt;
            if (!nextSignificant() || !m_xml.isStartElement())
                return fail(QStringLiteral("key without a value"));
            auto element = value(depth + 1);
            if (!element) return std::nullopt;
            map.insert(*key, *element);
        }
        return fail(QStringLiteral("unterminated dict"));
    }

    std::optional<QVariant> integer() {
        const auto content = text();
        if (!content) return std::nullopt;
        // An optional sign, then an optional 0x prefix in either case. For example, "-0x1F" reads
        // as negative, base 16, digits "1F", giving -31.
        QString digits = content->trimmed();
        bool negative = false;
        if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
            negative = digits.startsWith(u'-');
            digits.remove(0, 1);
        }
        int base = 10;
        if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            base = 16;
            digits.remove(0, 2);
        }
        bool ok = false;
        const quint64 magnitude = digits.toULongLong(&ok, base);
        // The first-character test turns away any digit string that does not begin with a letter
        // or digit, such as a second sign or a space, whatever toULongLong would make of it.
        if (!ok || digits.isEmpty() || !digits.at(0).isLetterOrNumber())
            return fail(QStringLiteral("bad integer"));
        // This is 2^63, the magnitude of the smallest qint64. For "-9223372036854775808" the
        // magnitude equals it, and 0 - magnitude wraps in unsigned arithmetic to the bit pattern
        // of that smallest value.
        constexpr quint64 largestNegative = quint64(std::numeric_limits<qint64>::max()) + 1;
        if (negative) {
            if (magnitude > largestNegative) return fail(QStringLiteral("integer out of range"));
            return QVariant(static_cast<qint64>(0 - magnitude));
        }
        // Values above the qint64 maximum but within quint64 stay positive as quint64, e.g.
        // 18446744073709551615.
        if (magnitude > quint64(std::numeric_limits<qint64>::max())) return QVariant(magnitude);
        return QVariant(static_cast<qint64>(magnitude));
    }

    std::optional<QVariant> real() {
        const auto content = text();
        if (!content) return std::nullopt;
        const QString number = content->trimmed().toLower();
        if (number == u"nan") return QVariant(std::numeric_limits<double>::quiet_NaN());
        const double infinity = std::numeric_limits<double>::infinity();
        if (number == u"inf" || number == u"+inf" || number == u"infinity" ||
            number == u"+infinity")
            return QVariant(infinity);
        if (number == u"-inf" || number == u"-infinity") return QVariant(-infinity);
        bool ok = false;
        const double result = number.toDouble(&ok);
        if (!ok) return fail(QStringLiteral("bad real"));
        return QVariant(result);
    }

    std::optional<QVariant> boolean(bool value) {
        const auto content = text();
        if (!content) return std::nullopt;
        // Only whitespace is allowed, so both <true/> and <true> </true> read as true.
        if (!content->trimmed().isEmpty()) return fail(QStringLiteral("text inside a boolean"));
        return QVariant(value);
    }

    std::optional<QVariant> date() {
        const auto content = text();
        if (!content) return std::nullopt;
        // A time-zone offset in the text, such as +01:00, is applied before the moment is
        // converted to UTC.
        const QDateTime moment = QDateTime::fromString(content->trimmed(), Qt::ISODate);
        if (!moment.isValid()) return fail(QStringLiteral("bad date"));
        return QVariant(moment.toUTC());
    }

    std::optional<QVariant> data() {
        const auto content = text();
        if (!content) return std::nullopt;
        // Characters outside Latin-1 cannot become base64 letters, so they make decoding abort.
        // Spaces, tabs and line ends are removed first so that text wrapped across lines or
        // indented still decodes.
        QByteArray encoded = content->toLatin1();
        encoded.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
        auto decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return fail(QStringLiteral("bad base64 data"));
        return QVariant(*decoded);
    }

    QXmlStreamReader& m_xml;
    QString m_error;
};

// True when the bytes are meant as UTF-8: no UTF-16/32 byte-order mark and no
// XML declaration naming another encoding.
bool isUtf8Document(const QByteArray& document) {
    // Covers UTF-16 marks in either byte order, and UTF-32 little-endian, since its mark begins
    // with the same two bytes as UTF-16 little-endian.
    if (document.startsWith("\xFE\xFF") || document.startsWith("\xFF\xFE")) return false;
    // The UTF-32 big-endian mark.
    if (document.startsWith(QByteArray("\0\0\xFE\xFF", 4))) return false;
    if (!document.startsWith("<?xml")) return true;
    // Only the declaration itself, up to "?>", is searched for an encoding attribute. A
    // declaration without one, or no declaration at all, means UTF-8, the XML default.
    const qsizetype end = document.indexOf("?>");
    if (end < 0) return true;
    static const QRegularExpression encoding(
        QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const auto match = encoding.match(QString::fromLatin1(document.left(end)));
    if (!match.hasMatch()) return true;
    const QString name = match.captured(1).toLower();
    return name == u"utf-8" || name == u"utf8";
}

}  // namespace

std::optional<QVariant> PropertyListReader::read(const QByteArray& document, QString* error) {
    QXmlStreamReader xml;
    // Bytes meant as UTF-8 are decoded here, so invalid sequences end the read with a clear reason
    // before parsing starts. Other encodings go to the reader as raw bytes, and it decodes them by
    // mark or declaration.
    if (isUtf8Document(document)) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(document);
        if (decoder.hasError()) {
            if (error) *error = QStringLiteral("the file is not valid UTF-8");
            return std::nullopt;
        }
        xml.addData(text);
    } else {
        xml.addData(document);
    }
    Parser parser(xml);
    auto root = parser.document();
    // error is optional; a null pointer simply drops the reason.
    if (!root && error) *error = parser.error();
    return root;
}

}  // namespace quippa
