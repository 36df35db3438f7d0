#include "app/Udisplaylist.h"

#include <iterator>
#include <utility>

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
    return !m_saver || m_saver();
}

bool TDisplayList::Changed()
{
    const bool saved = Save();
    emit DisplaysChanged();
    return saved;
}

bool TDisplayList::Append(TVX5Display display)
{
    m_displays.push_back(std::move(display));
    return Changed();
}

bool TDisplayList::AppendAll(std::vector<TVX5Display> displays)
{
    if (displays.empty())
        return true;
    m_displays.insert(m_displays.end(), std::make_move_iterator(displays.begin()),
                      std::make_move_iterator(displays.end()));
    return Changed();
}

bool TDisplayList::Replace(int index, TVX5Display display)
{
    if (!At(index))
        return false;
    m_displays[static_cast<size_t>(index)] = std::move(display);
    return Changed();
}

bool TDisplayList::Erase(int index)
{
    if (!At(index))
        return false;
    m_displays.erase(m_displays.begin() + index);
    return Changed();
}

bool TDisplayList::SetChecked(int index, bool checked)
{
    if (!At(index))
        return false;
    m_displays[static_cast<size_t>(index)].Checked = checked;
    return Changed();
}
