/*
 * Serialises a QVariant tree as an XML property list with QXmlStreamWriter, adding line breaks and
 * tab indentation itself. Writer::document writes the fixed preamble and the plist element. value
 * then dispatches on the variant's type, recursing through array and dictionary with the nesting
 * depth used for indentation. The first unsupported value stops the walk and leaves its reason in
 * m_error, and PropertyListWriter::write then discards the partial output.
 */
#include "property_list_writer.h"

#include <QDateTime>
#include <QXmlStreamWriter>
#include <cmath>

namespace quippa {

namespace {

constexpr char DocumentType[] =
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";

// Applies the XML 1.0 character rule to one UTF-16 unit: tab, line feed, carriage return, and
// everything from 0x20 up except surrogates, 0xFFFE and 0xFFFF. Paired surrogates are let through
// by xmlSafe before this is asked.
bool isXmlCharacter(char32_t c) {
    if (c == 0x9 || c == 0xA || c == 0xD) return true;
    if (c < 0x20) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF;
}

// A high surrogate followed by its low partner is copied as a pair, while either half alone is
// replaced. For example, "a", U+0001, "b" becomes "a", U+FFFD, "b".
QString xmlSafe(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result.append(c).append(text.at(++i));
        } else {
            result.append(isXmlCharacter(c.unicode()) ? c : QChar(QChar::ReplacementCharacter));
        }
    }
    return result;
}

class Writer {
public:
    explicit Writer(QByteArray* output) : m_xml(output) {}

    bool document(const QVariant& root) {
        // No auto-formatting is set on the writer, so every line break in the output comes from
        // explicit writeCharacters calls like these.
        m_xml.writeStartDocument();
        m_xml.writeCharacters(QStringLiteral("\n"));
        m_xml.writeDTD(QLatin1String(DocumentType));
        m_xml.writeCharacters(QStringLiteral("\n"));
        m_xml.writeStartElement(QStringLiteral("plist"));
        m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        m_xml.writeCharacters(QStringLiteral("\n"));
        // The root is written at depth 0, so its children get one tab.
        if (!value(root, 0)) return false;
        m_xml.writeCharacters(QStringLiteral("\n"));
        m_xml.writeEndElement();
        m_xml.writeEndDocument();  // ends with a line break
        return !m_xml.hasError();
    }

    QString error() const { return m_error; }

private:
    void newline(int depth) { m_xml.writeCharacters(QStringLiteral("\n") + QString(depth, u'\t')); }

    // Text with carriage returns as character references: a literal one would
    // come back as a line feed, since XML readers normalise line ends.
    void textElement(const QString& name, const QString& text) {
        m_xml.writeStartElement(name);
        const QStringList pieces = xmlSafe(text).split(u'\r');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) m_xml.writeEntityReference(QStringLiteral("#13"));
            m_xml.writeCharacters(pieces[i]);  // even empty: <string></string>, not <string/>
        }
        m_xml.writeEndElement();
    }

    bool value(const QVariant& value, int depth) {
        switch (value.typeId()) {
            case QMetaType::QVariantList:
                return array(value.toList(), depth);
            case QMetaType::QStringList:
                // A QStringList is converted to a QVariantList of strings so it writes as an
                // ordinary array.
                return array(QVariant(value.toStringList()).toList(), depth);
            case QMetaType::QVariantMap:
                return dictionary(value.toMap(), depth);
            case QMetaType::QString:
                textElement(QStringLiteral("string"), value.toString());
                return true;
            case QMetaType::Bool:
                m_xml.writeEmptyElement(value.toBool() ? QStringLiteral("true")
                                                       : QStringLiteral("false"));
                return true;
            case QMetaType::Int:
            case QMetaType::LongLong:
                // Int and LongLong go through toLongLong, and the unsigned types through
                // toULongLong, so a quint64 above the qint64 range keeps all its digits. The
                // reader returns such values as quint64.
                m_xml.writeTextElement(QStringLiteral("integer"),
                                       QString::number(value.toLongLong()));
                return true;
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                m_xml.writeTextElement(QStringLiteral("integer"),
                                       QString::number(value.toULongLong()));
                return true;
            case QMetaType::Float:
            case QMetaType::Double:
                m_xml.writeTextElement(QStringLiteral("real"), realText(value.toDouble()));
                return true;
            case QMetaType::QDateTime:
                return date(value.toDateTime());
            case QMetaType::QByteArray:
                m_xml.writeTextElement(QStringLiteral("data"),
                                       QString::fromLatin1(value.toByteArray().toBase64()));
                return true;
            default:
                // An invalid QVariant has no type name, so the message shows "none".
                m_error = QStringLiteral("a value of type %1 cannot be stored in a property list")
                              .arg(QLatin1String(value.typeName() ? value.typeName() : "none"));
                return false;
        }
    }

    bool array(const QVariantList& list, int depth) {
        // Empty containers are written as <array/> and <dict/>, with no inner line break.
        if (list.isEmpty()) {
            m_xml.writeEmptyElement(QStringLiteral("array"));
            return true;
        }
        m_xml.writeStartElement(QStringLiteral("array"));
        for (const QVariant& element : list) {
            // Each element starts on its own line one tab deeper, and the closing tag goes back to
            // the container's depth. For example, a list of two strings at depth 0 gives
            // "<array>", two lines each starting with one tab, then "</array>".
            newline(depth + 1);
            if (!value(element, depth + 1)) return false;
        }
        newline(depth);
        m_xml.writeEndElement();
        return true;
    }

    bool dictionary(const QVariantMap& map, int depth) {
        if (map.isEmpty()) {
            m_xml.writeEmptyElement(QStringLiteral("dict"));
            return true;
        }
        m_xml.writeStartElement(QStringLiteral("dict"));
        // QVariantMap iterates in key order, so keys come out sorted whatever order they were read
        // in. Each key and its value go on separate lines at the same indentation.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            newline(depth + 1);
            textElement(QStringLiteral("key"), it.key());
            newline(depth + 1);
            if (!value(it.value(), depth + 1)) return false;
        }
        newline(depth);
        m_xml.writeEndElement();
        return true;
    }

    bool date(const QDateTime& moment) {
        if (!moment.isValid()) {
            m_error = QStringLiteral("an invalid date cannot be stored");
            return false;
        }
        m_xml.writeTextElement(QStringLiteral("date"),
                               moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
        return true;
    }

    static QString realText(double number) {
        if (std::isnan(number)) return QStringLiteral("nan");
        if (std::isinf(number))
            return number > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
        // Gives the shortest text that reads back as the same double. The spellings nan, +infinity
        // and -infinity are ones the reader accepts.
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }

    QXmlStreamWriter m_xml;
    QString m_error;
};

}  // namespace

std::optional<QByteArray> PropertyListWriter::write(const QVariant& root, QString* error) {
    QByteArray output;
    Writer writer(&output);
    // output is filled through the pointer given to the writer. On failure, whatever was written
    // is discarded.
    if (!writer.document(root)) {
        if (error) *error = writer.error();
        return std::nullopt;
    }
    return output;
}

}  // namespace quippa
