/*
 * Tests PropertyListReader and PropertyListWriter against fixture files and inline XML documents.
 * The helpers load a fixture, or read or write a value and turn a failure into a test failure that
 * prints the returned error, so tests can chain read(write(x)) directly. The cases cover rewriting
 * one fixture byte for byte, keeping every value of another through a round trip, and accepting
 * hand-edited input. They also cover a table of documents that must be refused with a message, and
 * strings the writer must alter so they still read back.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <cmath>

#include "library/property_list_reader.h"
#include "library/property_list_writer.h"

using namespace quippa;

namespace {

// Loads a file from the fixtures folder under the QUIPPA_TEST_DATA_DIR directory. A file that
// cannot be opened records a failure naming it but still returns what readAll gives on a closed
// file, an empty array, so the calling test runs on and fails at its own checks.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(QUIPPA_TEST_DATA_DIR "/fixtures/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Reads a document that must parse. On failure the reader's message is printed and an invalid
// QVariant is returned, so later comparisons fail instead of the test stopping.
QVariant read(const QByteArray& document) {
    QString error;
    const auto value = PropertyListReader::read(document, &error);
    EXPECT_TRUE(value.has_value()) << error.toStdString();
    return value.value_or(QVariant());
}

// Writes a value that must be representable. A refusal prints the writer's message and yields an
// empty byte array.
QByteArray write(const QVariant& value) {
    QString error;
    const auto document = PropertyListWriter::write(value, &error);
    EXPECT_TRUE(document.has_value()) << error.toStdString();
    return document.value_or(QByteArray());
}

// Puts a body inside a UTF-8 declaration and a plist root with no DOCTYPE, so each refusal case
// differs from a valid document only in its body.
QByteArray wrapped(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>";
}

}  // namespace

// The fixture must come back byte for byte, so the writer's layout and escaping have to match this
// file exactly. The typeId checks pin down that integers, reals and booleans read as LongLong,
// Double and Bool, not only their values.
TEST(PropertyListTest, StandardLayoutReadsAndWritesBackByteForByte) {
    const QByteArray original = fixture("standard_layout.plist");
    const QVariant root = read(original);
    const QVariantList list = root.toList();
    ASSERT_EQ(list.size(), 2);
    const QVariantMap first = list[0].toMap();
    EXPECT_EQ(first["TemplateContentsKey"].toString(),
              "Translate this: <<selection>> & more\nsecond line");
    EXPECT_EQ(first["TemplateTitleKey"].toString(), QString::fromUtf8("Übersetzen ✓"));
    EXPECT_EQ(first["TemplateModifiers"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(first["TemplateModifiers"].toLongLong(), 1310720);
    EXPECT_EQ(first["TemplateSliderKey"].typeId(), QMetaType::Double);
    EXPECT_EQ(first["TemplateResetKey"].typeId(), QMetaType::Bool);
    EXPECT_FALSE(first["TemplateResetKey"].toBool());
    const QVariantMap second = list[1].toMap();
    // Empty containers and the empty string must still read as typed values, not as invalid
    // QVariants.
    EXPECT_EQ(second["Empty list"].typeId(), QMetaType::QVariantList);
    EXPECT_EQ(second["Empty map"].typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(second["Empty string"].typeId(), QMetaType::QString);
    EXPECT_EQ(second["Moment"].toDateTime(),
              QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC));
    // The magnitude of this value, 2^63, is one more than the largest positive qint64, so the sign
    // has to be read together with the digits.
    EXPECT_EQ(second["Negative"].toLongLong(), std::numeric_limits<qint64>::min());

    // Both sides are compared as std::string so that a mismatch is printed as text.
    EXPECT_EQ(write(root).toStdString(), original.toStdString());
}

// This fixture comes from another writer, and its layout need not match the writer's. The round
// trip therefore compares values, not bytes.
TEST(PropertyListTest, ReadsAnotherWritersFileAndKeepsEveryValueThroughARoundTrip) {
    const QVariant root = read(fixture("python_plistlib.plist"));
    const QVariantMap record = root.toList().value(0).toMap();
    EXPECT_EQ(record["HistoryPromptKey"].toString(), "What is <b> & \"quoted\"?");
    EXPECT_EQ(record["HistoryResponseKey"].toString(), QString::fromUtf8("Café 😀\nline two\ttab"));
    QByteArray bytes;
    // Bytes 0 to 59, including NUL and other control bytes that XML text cannot hold.
    for (char c = 0; c < 60; ++c) bytes.append(c);
    EXPECT_EQ(record["Blob"].toByteArray(), bytes);
    EXPECT_EQ(record["Created"].toDateTime(),
              QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8), Qt::UTC));
    // 2^63 is one past the largest qint64, so it reads back exactly only if it is kept as an
    // unsigned 64-bit value.
    EXPECT_EQ(record["Big"].toULongLong(), quint64(1) << 63);
    EXPECT_DOUBLE_EQ(record["Score"].toDouble(), 2.5);
    EXPECT_EQ(record["Count"].toLongLong(), -42);
    const QVariantList inner = record["Nested"].toMap()["inner"].toList();
    EXPECT_EQ(inner, (QVariantList{qint64(1), true, false, QStringLiteral("x")}));

    const QByteArray rewritten = write(root);
    EXPECT_EQ(read(rewritten), root);
    // The rewritten date is in UTC, with whole seconds and a trailing Z.
    EXPECT_TRUE(rewritten.contains("<date>2023-04-05T06:07:08Z</date>"));
}

// The hand-written fixture uses entities, CDATA sections and XML comments. Only the resulting text
// may reach the values.
TEST(PropertyListTest, ReadsHandWrittenLayoutWithEntitiesCdataAndComments) {
    const QVariantMap record = read(fixture("hand_written.plist")).toList().value(0).toMap();
    EXPECT_EQ(record["TemplateTitleKey"].toString(), "Ask Quippa");
    EXPECT_TRUE(record["TemplateSubmitKey"].toBool());
    EXPECT_EQ(record["TemplateContentsKey"].toString(),
              QString::fromUtf8("Keep <tags> & \"quotes\" as they are then ☺ A"));
    EXPECT_DOUBLE_EQ(record["TemplateSliderKey"].toDouble(), 2.0);
    EXPECT_EQ(record["TemplateKeyCode"].toLongLong(), 31);
}

// Each case must both fail and leave a non-empty error, so that no refusal comes without an
// explanation.
TEST(PropertyListTest, RefusesDamagedAndHostileDocuments) {
    const QByteArray valid = fixture("standard_layout.plist");
    QByteArray deep;
    // 100000 nested opening tags, never closed. As the case label says, the depth is far beyond
    // any library file, and it must end in an error.
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    // Each entity is ten references to the one before. Starting from 20 characters, g would expand
    // to 20 × 10^6 = 20,000,000 characters, and the reader must refuse this document.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
        "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e "
        "\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g "
        "\"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
        "<plist version=\"1.0\"><string>&g;</string></plist>";
    // The label is printed with any failing expectation, so the report shows which document was
    // accepted.
    const struct {
        const char* what;
        QByteArray document;
    } cases[] = {
        {"empty file", ""},
        {"truncated file", valid.left(valid.size() / 2)},
        {"binary property list", QByteArray("bplist00\xd1\x01\x02", 11)},
        {"bytes that are not UTF-8", fixture("not_utf8.plist")},
        {"two root values", wrapped("<array/><array/>")},
        {"empty plist", wrapped("")},
        {"unknown element", wrapped("<array><thing/></array>")},
        {"text between elements", wrapped("<array>loose<string>x</string></array>")},
        {"key without value", wrapped("<dict><key>a</key></dict>")},
        {"value without key", wrapped("<dict><string>a</string></dict>")},
        {"element inside a string", wrapped("<string>a<b/>c</string>")},
        {"bad integer", wrapped("<integer>12abc</integer>")},
        {"integer beyond 64 bits", wrapped("<integer>99999999999999999999</integer>")},
        {"bad real", wrapped("<real>one</real>")},
        {"bad date", wrapped("<date>yesterday</date>")},
        {"bad data", wrapped("<data>!!!</data>")},
        {"text inside true", wrapped("<true>yes</true>")},
        {"undeclared entity", wrapped("<string>&nope;</string>")},
        {"control character", wrapped("<string>a\x01</string>")},
        {"nesting beyond any library file", wrapped(deep)},
        {"entity expansion bomb", laughs},
    };
    for (const auto& bad : cases) {
        QString error;
        EXPECT_FALSE(PropertyListReader::read(bad.document, &error).has_value()) << bad.what;
        EXPECT_FALSE(error.isEmpty()) << bad.what;
    }
}

// The declared ISO-8859-1 encoding must be honoured: byte 0xE9 is é there, while the same byte
// alone is not valid UTF-8.
TEST(PropertyListTest, ReadsOtherDeclaredEncodingsAndSpecialNumbers) {
    const QByteArray latin1 =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>caf\xe9</string></plist>";
    EXPECT_EQ(read(latin1).toString(), QString::fromUtf8("café"));

    // Reals accept nan and infinity spellings with a sign. Integers accept surrounding spaces, a
    // sign and a 0x prefix, so " -0x10 " reads as -16.
    const QVariantList numbers = read(wrapped("<array><real>nan</real><real>+infinity</real>"
                                              "<real>-inf</real><real>1e300</real>"
                                              "<integer> -0x10 </integer></array>"))
                                     .toList();
    ASSERT_EQ(numbers.size(), 5);
    EXPECT_TRUE(std::isnan(numbers[0].toDouble()));
    EXPECT_EQ(numbers[1].toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(numbers[2].toDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(numbers[3].toDouble(), 1e300);
    EXPECT_EQ(numbers[4].toLongLong(), -16);
    // NaN is left out of the round-trip comparison because NaN never equals itself, so only the
    // other four values are compared.
    EXPECT_EQ(read(write(numbers)).toList().mid(1), numbers.mid(1));
}

TEST(PropertyListTest, WritesAnyStringSoThatItReadsBack) {
    // Carriage returns would come back as line feeds, control characters would
    // make the whole file unreadable: neither may be written raw.
    const QString text = QStringLiteral("a\r\nb\rc \"q\" 'a' <x> & ]]> \t end");
    EXPECT_EQ(read(write(text)).toString(), text);

    // Control characters, NUL and the lone surrogate 0xD800 cannot appear in XML, so each one must
    // come back as U+FFFD. That gives four replacements: the bell, escape, NUL and surrogate.
    const QString control = QString::fromUtf16(u"bell\x07 esc\x1b nul") + QChar(0) + QChar(0xD800) +
                            QStringLiteral("done");
    const QString expected = QString::fromUtf16(
        u"bell\xFFFD esc\xFFFD nul\xFFFD\xFFFD"
        u"done");
    EXPECT_EQ(read(write(control)).toString(), expected);

    // Keys get the same treatment as string values: the carriage return survives, and \x02 becomes
    // U+FFFD.
    const QVariantMap withOddKey{{QStringLiteral("line\rkey\x02"), 1}};
    EXPECT_EQ(read(write(withOddKey)).toMap().firstKey(), QString::fromUtf16(u"line\rkey\xFFFD"));
}

// A QPoint has no property-list element, so the whole list is refused rather than written without
// it. An invalid QDateTime is refused as well.
TEST(PropertyListTest, RefusesValuesAPropertyListCannotHold) {
    QString error;
    EXPECT_FALSE(
        PropertyListWriter::write(QVariantList{QVariant::fromValue(QPoint(1, 2))}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(PropertyListWriter::write(QVariant(QDateTime()), &error));
}
