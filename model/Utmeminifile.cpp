#include "model/Utmeminifile.h"

#include <QStringView>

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
    for (QStringView raw : all.tokenize(QLatin1Char('\n'))) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            TSection section;
            section.name = line.mid(1, line.size() - 2).trimmed().toString();
            m_sections.append(section);
            current = &m_sections.last();
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        TEntry entry{line.left(eq).trimmed().toString(), line.mid(eq + 1).trimmed().toString()};
        const QString folded = Fold(entry.key);
        if (!current->firstOf.contains(folded))
            current->firstOf.insert(folded, current->entries.size());
        current->entries.append(entry);
    }

    // Only the first section of a name is ever found.
    m_firstSection.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const QString folded = Fold(m_sections.at(i).name);
        if (!m_firstSection.contains(folded))
            m_firstSection.insert(folded, i);
    }
}

const TMemIniFile::TSection *TMemIniFile::Find(const QString &section) const
{
    const auto it = m_firstSection.constFind(Fold(section));
    if (it == m_firstSection.cend())
        return nullptr;
    return &m_sections.at(it.value());
}

bool TMemIniFile::SectionExists(const QString &section) const
{
    return Find(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString &section, const QString &key) const
{
    const TSection *s = Find(section);
    return s && s->firstOf.contains(Fold(key));
}

QString TMemIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const TSection *s = Find(section);
    if (!s)
        return def;
    const auto it = s->firstOf.constFind(Fold(key));
    if (it == s->firstOf.cend())
        return def;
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
        for (const TEntry &e : s->entries)
            keys << e.key;
    }
    return keys;
}
