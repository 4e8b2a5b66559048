/*
 * Holds one process-wide pointer, null until install() sets it; a later install replaces it.
 */
#include "backend/InteractionIdSource.h"

namespace {
InteractionIdSource *g_source = nullptr;
}

InteractionIdSource *InteractionIdSource::installed()
{
    return g_source;
}

void InteractionIdSource::install(InteractionIdSource *source)
{
    g_source = source;
}
