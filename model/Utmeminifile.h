#pragma once
// An INI document held in memory, read from text: the form in which the language texts
// are stored. Nothing is ever written back.
//
// Reading rules: every line is trimmed; empty lines and lines beginning with ";" are
// skipped; "[name]" opens a section (name trimmed); within a section a line with "=" is a
// key, the text before the first "=" (trimmed) being the key and the text after it
// (trimmed) the value. Lines without "=" and lines before the first section are kept out
// of every lookup. Section and key lookups ignore case; when a section name occurs twice
// only the first such section is found, and within a section the first of two equal keys.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TMemIniFile
{
public:
    TMemIniFile() = default;

    // Replaces the whole content by the given text (a leading byte-order mark is skipped).
    void SetText(const QString &text);
    void Clear();
    bool IsEmpty() const { return m_sections.isEmpty(); }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // The value of the key, or def when the section or the key is missing.
    QString ReadString(const QString &section, const QString &key, const QString &def = QString()) const;

    // Every section name in file order, repeated names included.
    QStringList Sections() const;
    // The keys of the section that lookups find, in file order, repeated keys included.
    QStringList Keys(const QString &section) const;
    // Calls f(key, value) for every key of the section that a lookup finds (the first of
    // equal keys), in file order; nothing for a missing section.
    template <typename F>
    void ForEachFound(const QString &section, F f) const
    {
        if (const TSection *s = Find(section))
            for (qsizetype i = 0; i < s->entries.size(); ++i)
                if (s->firstOf.value(TName{s->entries.at(i).key}, -1) == i)
                    f(s->entries.at(i).key, s->entries.at(i).value);
    }

private:
    // A section name or key as the file holds it, equal to every name that differs only in
    // letter case; hashed letter by letter, without a folded copy.
    struct TName
    {
        QString text;
        bool operator==(const TName &other) const { return text.compare(other.text, Qt::CaseInsensitive) == 0; }
    };
    friend size_t qHash(const TName &name, size_t seed) noexcept;

    struct TEntry
    {
        QString key;
        QString value;
    };
    struct TSection
    {
        QString name;
        QList<TEntry> entries;
        QHash<TName, qsizetype> firstOf; // key -> index of its first entry
    };

    const TSection *Find(const QString &section) const;

    QList<TSection> m_sections;
    QHash<TName, qsizetype> m_firstSection; // name -> index of its first section
};
