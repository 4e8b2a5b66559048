/*
 * Keeps the process-wide store pointer, null until install() sets it.
 */
#include "backend/SecretStore.h"

namespace {
SecretStore *g_store = nullptr;
}

SecretStore *SecretStore::installed()
{
    return g_store;
}

void SecretStore::install(SecretStore *store)
{
    g_store = store;
}
