// The robot game's parameter lists, as the main program reaches them.
#pragma once

extern "C" {
// The entry named `pszName` of the parameter list, or null.
void *_FindEntry(void *pParaList, const char *pszName);
}
