#include "platform/Uvideoreader.h"

#include "platform/Umediamodule.h"

TVideoReader::TVideoReader(const TVideoLimits &limits)
{
    if (const TMediaModule *module = MediaModule())
        m_core = module->NewVideoReader(limits);
}

TVideoReader::~TVideoReader() = default;
