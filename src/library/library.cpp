/*
 * Turns the three library lists into typed records and back. Loads go through LibraryFile, drop
 * any array element that is not a dictionary, and build records with each type's fromMap. Saves
 * turn records into dictionaries with toMap, cut the array to the bound read from Settings, and
 * hand it to LibraryFile. LibraryFolder resolves the folder afresh for every path, and only saving
 * asks for the folder to be created.
 */
#include "library.h"

#include <QDir>
#include <QFile>

#include "core/settings.h"
#include "library_file.h"
#include "library_folder.h"
#include "library_log.h"
#include "property_list_reader.h"

namespace quippa {

namespace {

// Names the Settings key that holds each list's bound; the return after the switch only serves a
// value outside the enum.
const char* boundKey(Library::List list) {
    switch (list) {
        case Library::List::Templates:
            return keys::TemplateMax;
        case Library::List::History:
            return keys::HistoryMax;
        case Library::List::Pins:
            return keys::PinsMax;
    }
    return keys::TemplateMax;
}

// The dictionaries of an array; other elements cannot be records and are left out.
QVariantList dictionariesOf(const QVariantList& elements, const QString& source) {
    QVariantList dictionaries;
    for (const QVariant& element : elements) {
        if (element.typeId() == QMetaType::QVariantMap)
            dictionaries.append(element);
        else
            qCWarning(lcLibrary).noquote()
                << "Skipping an entry of" << source << "that is not a dictionary";
    }
    return dictionaries;
}

// Keeps the dictionaries' order, so the newest-first order of the file carries over into the list.
template <typename Record>
QList<Record> recordsOf(const QVariantList& dictionaries) {
    QList<Record> records;
    records.reserve(dictionaries.size());
    for (const QVariant& dictionary : dictionaries)
        records.append(Record::fromMap(dictionary.toMap()));
    return records;
}

template <typename Record>
QVariantList dictionariesOf(const QList<Record>& records) {
    QVariantList dictionaries;
    dictionaries.reserve(records.size());
    for (const Record& record : records) dictionaries.append(record.toMap());
    return dictionaries;
}

}  // namespace

QString Library::fileName(List list) {
    switch (list) {
        case List::Templates:
            return QLatin1String(TemplatesFileName);
        case List::History:
            return QLatin1String(HistoryFileName);
        case List::Pins:
            return QLatin1String(PinsFileName);
    }
    return {};
}

std::optional<QString> Library::chatgptDirectory() const {
    return LibraryFolder::current(Settings());
}

std::optional<QString> Library::filePath(List list, bool createFolder) const {
    const Settings settings;
    const auto folder =
        createFolder ? LibraryFolder::current(settings) : LibraryFolder::currentPath(settings);
    // Without a folder there is no path, and callers treat that like a missing file.
    if (!folder) return std::nullopt;
    return QDir(*folder).filePath(fileName(list));
}

std::optional<QVariantList> Library::loadDictionaries(List list) const {
    const auto path = filePath(list);
    if (!path) return std::nullopt;
    const LibraryFile::Contents contents = LibraryFile(*path).load();
    // A missing file and an unreadable one both give nothing here, so the typed loads cannot tell
    // them apart.
    if (contents.state != LibraryFile::State::Loaded) return std::nullopt;
    return dictionariesOf(contents.elements, *path);
}

bool Library::saveDictionaries(List list, QVariantList dictionaries) const {
    // Negative bounds count as zero. Example: with a bound of 50 and 51 dictionaries, the last
    // one, which is the oldest of a newest-first list, is dropped before writing; a bound of 0
    // writes an empty array.
    const qint64 bound = qMax<qint64>(0, Settings().integerForKey(QLatin1String(boundKey(list))));
    if (dictionaries.size() > bound) dictionaries.resize(bound);
    const auto path = filePath(list, true);
    if (!path) {
        qCWarning(lcLibrary).noquote()
            << "Failed to save array to file path:" << fileName(list) << "- no library folder";
        return false;
    }
    return LibraryFile(*path).save(dictionaries);
}

QList<TemplateRecord> Library::loadChatGptTemplateArray() const {
    // A stored array whose elements are all non-dictionaries loads as an empty list, not as the
    // factory list.
    if (const auto stored = loadDictionaries(List::Templates))
        return recordsOf<TemplateRecord>(*stored);
    return defaultTemplates();
}

QList<HistoryRecord> Library::loadChatGptHistoryArray() const {
    return recordsOf<HistoryRecord>(loadDictionaries(List::History).value_or(QVariantList()));
}

QList<HistoryRecord> Library::loadChatGptArchiveArray() const {
    return recordsOf<HistoryRecord>(loadDictionaries(List::Pins).value_or(QVariantList()));
}

bool Library::saveTemplateArray(const QList<TemplateRecord>& templates) const {
    return saveDictionaries(List::Templates, dictionariesOf(templates));
}

bool Library::saveHistoryArray(const QList<HistoryRecord>& history) const {
    return saveDictionaries(List::History, dictionariesOf(history));
}

bool Library::saveArchiveArray(const QList<HistoryRecord>& pins) const {
    return saveDictionaries(List::Pins, dictionariesOf(pins));
}

void Library::removeFile(List list) const {
    // With no folder path there is nothing to remove; LibraryFile::remove moves an unreadable file
    // aside instead of deleting it.
    if (const auto path = filePath(list)) LibraryFile(*path).remove();
}

QList<TemplateRecord> Library::defaultTemplates() {
    QFile resource{QLatin1String(DefaultTemplatesResource)};
    if (!resource.open(QIODevice::ReadOnly)) {
        qCWarning(lcLibrary) << "The factory template list is missing from the program";
        return {};
    }
    QString error;
    const auto root = PropertyListReader::read(resource.readAll(), &error);
    // A parse failure and a root that is not an array both give an empty list.
    if (!root || root->typeId() != QMetaType::QVariantList) {
        qCWarning(lcLibrary).noquote() << "The factory template list is damaged:" << error;
        return {};
    }
    return recordsOf<TemplateRecord>(dictionariesOf(root->toList(), resource.fileName()));
}

}  // namespace quippa
