/*
 * Holds an INI text in memory for case-insensitive lookups. SetText clears any earlier content and
 * parses the text into ordered sections of key and value entries. While parsing it records, per
 * section, the index of the first entry for each key, and afterwards the index of the first
 * section for each name. Lookups go through Find, so duplicate sections and duplicate keys stay in
 * the lists but are never returned by ReadString or ValueExists. Hashing in qHash folds case per
 * code point, so names that differ only in case land in the same bucket.
 */
#include "model/Utmeminifile.h"

#include <QChar>
#include <QHashFunctions>
#include <QStringView>

size_t qHash(const TMemIniFile::TName &name, size_t seed) noexcept
{
    // The simple case folding of every code point, as the case-insensitive comparison
    // folds them.
    size_t h = 14695981039346656037ULL;
    const QString &t = name.text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        char32_t c = t.at(i).unicode();
        // A high surrogate followed by a low one is combined into one code point; an unpaired
        // surrogate is hashed on its own.
        if (QChar::isHighSurrogate(c) && i + 1 < t.size() && t.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), t.at(++i).unicode());
        h = (h ^ QChar::toCaseFolded(c)) * 1099511628211ULL;
    }
    return qHash(h, seed);
}

void TMemIniFile::Clear()
{
    m_sections.clear();
    m_firstSection.clear();
}

void TMemIniFile::SetText(const QString &text)
{
    Clear();
    QStringView all(text);
    if (all.startsWith(QChar(0xFEFF)))
        all = all.mid(1);

    TSection *current = nullptr;
    // Trimming each line also removes the carriage return of CRLF text.
    for (QStringView raw : all.tokenize(QLatin1Char('\n'))) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // The header name is trimmed as well, so "[ Main ]" names "Main" and "[]" gives an empty
        // name.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            TSection section;
            section.name = line.mid(1, line.size() - 2).trimmed().toString();
            m_sections.append(section);
            // Taken right after the append, because an append may move the sections. Later entries
            // grow only current->entries, so the pointer stays valid until the next header.
            current = &m_sections.last();
            continue;
        }
        // Lines before the first header are skipped.
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The split is at the first '=', so "a = b=c" gives key "a" and value "b=c".
        TEntry entry{line.left(eq).trimmed().toString(), line.mid(eq + 1).trimmed().toString()};
        const TName name{entry.key};
        // Only the first occurrence of a key is indexed, but later duplicates are still stored and
        // listed by Keys.
        if (!current->firstOf.contains(name))
            current->firstOf.insert(name, current->entries.size());
        current->entries.append(entry);
    }

    // Only the first section of a name is ever found.
    m_firstSection.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const TName name{m_sections.at(i).name};
        if (!m_firstSection.contains(name))
            m_firstSection.insert(name, i);
    }
}

const TMemIniFile::TSection *TMemIniFile::Find(const QString &section) const
{
    const auto it = m_firstSection.constFind(TName{section});
    if (it == m_firstSection.cend())
        return nullptr;
    // The pointer stays valid until the next SetText or Clear.
    return &m_sections.at(it.value());
}

bool TMemIniFile::SectionExists(const QString &section) const
{
    return Find(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString &section, const QString &key) const
{
    const TSection *s = Find(section);
    return s && s->firstOf.contains(TName{key});
}

QString TMemIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const TSection *s = Find(section);
    if (!s)
        return def;
    const auto it = s->firstOf.constFind(TName{key});
    if (it == s->firstOf.cend())
        return def;
    // A key that is present with an empty value returns the empty string, not def.
    return s->entries.at(it.value()).value;
}

QStringList TMemIniFile::Sections() const
{
    QStringList names;
    for (const TSection &s : m_sections)
        names << s.name;
    return names;
}

QStringList TMemIniFile::Keys(const QString &section) const
{
    QStringList keys;
    if (const TSection *s = Find(section)) {
        // Every entry of the first section with this name, duplicates included, in file order.
        for (const TEntry &e : s->entries)
            keys << e.key;
    }
    return keys;
}
