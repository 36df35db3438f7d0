#include "app/Udisplaylist.h"

#include "app/Utappsettings.h"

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
// otherwise the first; -1 when none does.
int Find(const std::vector<TVX5Display> &list, const TVX5Display &wanted, int preferred)
{
    const QString identity = Identity(wanted);
    if (preferred >= 0 && preferred < static_cast<int>(list.size())
        && Identity(list[static_cast<size_t>(preferred)]) == identity)
        return preferred;
    for (size_t i = 0; i < list.size(); ++i)
        if (Identity(list[i]) == identity)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TDisplayList::TDisplayList(std::vector<TVX5Display> &displays, QObject *parent)
    : QObject(parent), m_displays(displays)
{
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
    // What is saved must read back: the reader takes a bounded list.
    if (!DisplaysFileTakes(m_displays, displays)) {
        emit ChangeRefused();
        return false;
    }
    // Room first, so that nothing is remembered for a change that could not be made.
    m_displays.reserve(m_displays.size() + displays.size());
    Remember(eEdit::Append, -1, displays);
    m_displays.insert(m_displays.end(), std::make_move_iterator(displays.begin()),
                      std::make_move_iterator(displays.end()));
    return Changed();
}

bool TDisplayList::Replace(int index, TVX5Display display)
{
    if (!At(index))
        return false;
    Remember(eEdit::Replace, index, {display});
    m_displays[static_cast<size_t>(index)] = std::move(display);
    return Changed();
}

bool TDisplayList::Erase(int index)
{
    if (!At(index))
        return false;
    Remember(eEdit::Erase, index, {});
    m_displays.erase(m_displays.begin() + index);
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
    emit DisplaysChanged();
    return result;
}
