/*
 * Uses the data module's generator and composition size when DM exists, and otherwise owns a
 * generator bound to a size record of its own.
 */
#include "editors/text/Utextdialogcontext.h"

#include "app/Udm.h"

TTextDialogContext::TTextDialogContext()
{
    if (DM) {
        m_generator = &DM->Generator;
        m_size = &DM->Composition.Size;
        return;
    }
    m_own = std::make_unique<TEffectGenerator>();
    m_ownSize.Set(8, 2, dtRectSingle, eBoardType(0), false);
    m_own->BindDisplay(&m_ownSize);
    m_generator = m_own.get();
    m_size = &m_ownSize;
}
