#include "app/Udisplaylist.h"

#include "app/Utappsettings.h"

#include <QHash>
#include <QXmlStreamWriter>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// What a display holds, its check mark aside: its node as the file has it.
QString Identity(const TVX5Display &display)
{
    TVX5Display unchecked = display;
    unchecked.Checked = false;
    QString text;
    QXmlStreamWriter writer(&text);
    writer.writeStartElement(QStringLiteral("Display"));
    unchecked.WriteXml(writer);
    writer.writeEndElement();
    return text;
}

// The index of the display that holds what `wanted` holds: `preferred` when that one does,
// otherwise the nearest one (the earlier of two as near); -1 when none does. Twins are told
// apart by their place: a change made to the second of two equal displays stays with the
// second.
int Find(const std::vector<TVX5Display> &list, const TVX5Display &wanted, int preferred)
{
    const QString identity = Identity(wanted);
    const int count = static_cast<int>(list.size());
    const auto holds = [&](int at) {
        return at >= 0 && at < count && Identity(list[static_cast<size_t>(at)]) == identity;
    };
    const int start = std::clamp(preferred, 0, std::max(count - 1, 0));
    for (int distance = 0; start - distance >= 0 || start + distance < count; ++distance) {
        if (holds(start - distance))
            return start - distance;
        if (distance > 0 && holds(start + distance))
            return start + distance;
    }
    return -1;
}

// Of the displays of `before` at the indices `ascending` that are not taken yet and, when
// `mark` is given, carry that check mark, the one nearest `index` (the earlier of two as
// near); nullopt when there is none.
std::optional<size_t> NearestFree(const std::vector<size_t> &ascending, size_t index, const std::vector<bool> &taken,
                                  const std::vector<TVX5Display> &before, std::optional<bool> mark)
{
    auto after = std::lower_bound(ascending.begin(), ascending.end(), index); // the first at or after
    auto below = after;                                                      // one past the last before
    while (below != ascending.begin() || after != ascending.end()) {
        const bool earlier = below != ascending.begin()
                             && (after == ascending.end() || index - *std::prev(below) <= *after - index);
        const size_t at = earlier ? *--below : *after++;
        if (!taken[at] && (!mark || before[at].Checked == *mark))
            return at;
    }
    return std::nullopt;
}

} // namespace

TDisplayList::TDisplayList(std::vector<TVX5Display> &displays, QObject *parent)
    : QObject(parent), m_displays(displays)
{
}

void TDisplayList::SyncIds() const
{
    if (m_ids.size() == m_displays.size())
        return;
    m_ids.clear();
    for (size_t i = 0; i < m_displays.size(); ++i)
        m_ids.push_back(NewId());
}

TDisplayList::TDisplayId TDisplayList::IdAt(int index) const
{
    SyncIds();
    return At(index) ? m_ids[static_cast<size_t>(index)] : 0;
}

int TDisplayList::IndexOf(TDisplayId id) const
{
    SyncIds();
    if (id == 0)
        return -1;
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    return found == m_ids.end() ? -1 : static_cast<int>(found - m_ids.begin());
}

const TVX5Display *TDisplayList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &m_displays[static_cast<size_t>(index)];
}

bool TDisplayList::Save()
{
    return !m_saver || m_saver(eSaveWhen::Now);
}

bool TDisplayList::Changed(eSaveWhen when)
{
    const bool saved = !m_saver || m_saver(when);
    emit DisplaysChanged();
    return saved;
}

void TDisplayList::Remember(eEdit kind, int index, std::vector<TVX5Display> after, bool checked)
{
    TEdit edit;
    edit.number = ++m_lastChange;
    edit.kind = kind;
    edit.index = index;
    if (index >= 0)
        edit.before = m_displays[static_cast<size_t>(index)];
    edit.after = std::move(after);
    edit.checked = checked;
    m_unsaved.push_back(std::move(edit));
}

bool TDisplayList::Append(TVX5Display display)
{
    std::vector<TVX5Display> one;
    one.push_back(std::move(display));
    return AppendAll(std::move(one));
}

bool TDisplayList::AppendAll(std::vector<TVX5Display> displays)
{
    if (displays.empty())
        return true;
    SyncIds();
    // What is saved must read back: the reader takes a bounded list.
    if (!DisplaysFileTakes(m_displays, displays)) {
        m_newestAppended = 0;
        emit ChangeRefused();
        return false;
    }
    // Room first, so that nothing is remembered for a change that could not be made.
    m_displays.reserve(m_displays.size() + displays.size());
    m_ids.reserve(m_ids.size() + displays.size());
    Remember(eEdit::Append, -1, displays);
    for (size_t i = 0; i < displays.size(); ++i)
        m_ids.push_back(NewId());
    m_newestAppended = m_ids.back();
    m_displays.insert(m_displays.end(), std::make_move_iterator(displays.begin()),
                      std::make_move_iterator(displays.end()));
    return Changed();
}

bool TDisplayList::Replace(int index, TVX5Display display)
{
    if (!At(index))
        return false;
    SyncIds(); // the display keeps its identity
    Remember(eEdit::Replace, index, {display});
    m_displays[static_cast<size_t>(index)] = std::move(display);
    return Changed();
}

bool TDisplayList::Erase(int index)
{
    if (!At(index))
        return false;
    SyncIds();
    Remember(eEdit::Erase, index, {});
    m_displays.erase(m_displays.begin() + index);
    m_ids.erase(m_ids.begin() + index);
    return Changed();
}

bool TDisplayList::SetChecked(int index, bool checked)
{
    if (!At(index))
        return false;
    Remember(eEdit::SetChecked, index, {}, checked);
    m_displays[static_cast<size_t>(index)].Checked = checked;
    return Changed();
}

void TDisplayList::SetChecksAndSaveInBackground(const std::vector<std::pair<int, bool>> &marks)
{
    bool changed = false;
    for (const auto &[index, checked] : marks) {
        const TVX5Display *display = At(index);
        if (!display || display->Checked == checked)
            continue;
        Remember(eEdit::SetChecked, index, {}, checked);
        m_displays[static_cast<size_t>(index)].Checked = checked;
        changed = true;
    }
    if (m_saver)
        m_saver(eSaveWhen::InBackground);
    if (changed)
        emit DisplaysChanged();
}

void TDisplayList::ChangesSaved(uint64_t upTo)
{
    std::erase_if(m_unsaved, [upTo](const TEdit &edit) { return edit.number <= upTo; });
}

bool TDisplayList::Redo(const TEdit &edit)
{
    if (edit.kind == eEdit::Append) {
        m_displays.insert(m_displays.end(), edit.after.begin(), edit.after.end());
        return true;
    }
    const int index = Find(m_displays, *edit.before, edit.index);
    if (index < 0)
        return false;
    TVX5Display &display = m_displays[static_cast<size_t>(index)];
    switch (edit.kind) {
    case eEdit::Replace:
        display = edit.after.front();
        break;
    case eEdit::Erase:
        m_displays.erase(m_displays.begin() + index);
        break;
    case eEdit::SetChecked:
        display.Checked = edit.checked;
        break;
    case eEdit::Append:
        break;
    }
    return true;
}

TDisplayList::TRebaseResult TDisplayList::Rebase(std::vector<TVX5Display> fromFile)
{
    TRebaseResult result;
    SyncIds();
    const std::vector<TVX5Display> before = std::move(m_displays);
    const std::vector<TDisplayId> beforeIds = std::move(m_ids);
    m_displays = std::move(fromFile);
    for (const TEdit &edit : m_unsaved) {
        if (Redo(edit))
            continue;
        if (edit.kind == eEdit::Replace) {
            m_displays.push_back(edit.after.front());
            result.appended << edit.after.front().Name;
        } else {
            result.notMade << edit.before->Name;
        }
    }
    TakeIds(before, beforeIds);
    emit Rebased();
    emit DisplaysChanged();
    return result;
}

void TDisplayList::TakeIds(const std::vector<TVX5Display> &before, const std::vector<TDisplayId> &beforeIds)
{
    // The displays of before by what they hold, in order.
    QHash<QString, std::vector<size_t>> holding;
    for (size_t i = 0; i < before.size(); ++i)
        holding[Identity(before[i])].push_back(i);
    std::vector<bool> taken(before.size(), false);
    std::vector<QString> identities;
    identities.reserve(m_displays.size());
    for (const TVX5Display &display : m_displays)
        identities.push_back(Identity(display));
    m_ids.assign(m_displays.size(), 0);
    // Twins that differ only in their check mark are told apart by it first; then, of the
    // displays not yet taken that hold the same, the one at the same place, else the nearest.
    for (const bool sameMark : {true, false}) {
        for (size_t i = 0; i < m_displays.size(); ++i) {
            if (m_ids[i] != 0)
                continue;
            const auto candidates = holding.constFind(identities[i]);
            if (candidates == holding.constEnd())
                continue;
            const std::optional<size_t> j =
                NearestFree(*candidates, i, taken, before,
                            sameMark ? std::optional<bool>(m_displays[i].Checked) : std::nullopt);
            if (!j)
                continue;
            taken[*j] = true;
            m_ids[i] = beforeIds[*j];
        }
    }
    for (TDisplayId &id : m_ids)
        if (id == 0)
            id = NewId();
}
