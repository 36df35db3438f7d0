#pragma once
// What the text dialogs work with: the effect generator (its sink and its frame list) and
// the size record of the composition their spot is bound to. In the program both are the
// data module's; a dialog built without a data module (the language-file check builds every
// form bare) gets a generator of its own bound to a display of 128 x 32 pixels.

#include "effects/Uteffectgenerator.h"
#include "model/Utsizehelper.h"

#include <memory>

class TTextDialogContext
{
public:
    TTextDialogContext();

    TEffectGenerator &Generator() { return *m_generator; }
    const TSizeHelper &Size() const { return *m_size; }
    int Width() const { return m_generator->Width; }
    int Height() const { return m_generator->Height; }

private:
    std::unique_ptr<TEffectGenerator> m_own;
    TSizeHelper m_ownSize;
    TEffectGenerator *m_generator = nullptr;
    const TSizeHelper *m_size = nullptr;
};
